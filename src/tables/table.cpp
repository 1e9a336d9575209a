#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/fold.h"
#include "foundation/no_throw.h"
#include "foundation/owned_text.h"
#include "foundation/trim.h"
#include "kovra/zo.h"
#include "platform/c_locale.h"
#include "platform/number.h"
#include "tables/table_impl.h"

using kovra::detail::OwnedText;
using kovra::detail::TableRow;

namespace {

// The start of the element after the one ending at p: past the next comma, then past
// white space. Whatever stands between a closing quote and the comma is dropped.
const char* GoToNextElement(const char* p)
{
    while (*p && *p != ',') {
        ++p;
    }
    if (*p == ',') {
        ++p;
    }
    while (*p && kovra::platform::IsSpace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    return p;
}

// Cuts the next element off the row text at cursor into element (untrimmed, kept whole
// however long). False at the end of the text or at a quote that never closes.
bool GetNextElement(const char*& cursor, std::string& element)
{
    const char* p = cursor;
    if (!p || !*p) {
        return false;
    }
    const char* end;
    if (*p == '"') {
        end = std::strchr(p + 1, '"');
        if (!end) {
            return false;
        }
        element.assign(p + 1, end);
    } else {
        end = std::strchr(p, ',');
        if (!end) {
            end = p + std::strlen(p);
        }
        element.assign(p, end);
    }
    cursor = GoToNextElement(end);
    return true;
}

}  // namespace

namespace kovra::detail {

void AppendRowText(const TableRow& row, std::string& out)
{
    for (std::size_t col = 0; col < row.size(); ++col) {
        if (col > 0) {
            out += ", ";
        }
        const char* text = row[col].Get();
        if (!text) {
            continue;
        }
        const bool quoted = std::strchr(text, ',') != nullptr;
        if (quoted) {
            out += '"';
        }
        out.append(text, row[col].Length());
        if (quoted) {
            out += '"';
        }
    }
}

}  // namespace kovra::detail

CzoTable::CzoTable() : m_impl(std::make_unique<Impl>()) {}

CzoTable::CzoTable(const char* name) : CzoTable() { m_impl->name.AssignNonEmpty(name); }

CzoTable::~CzoTable() = default;

void CzoTable::SetName(const char* name)
try {
    const kovra::detail::MemberScope scope;
    m_impl->name.AssignNonEmpty(name);
    m_impl->NameChanged();
} catch (...) {
    kovra::detail::Failure();
}

const char* CzoTable::GetName() const { return m_impl->name.Get(); }

void CzoTable::AddRow(const char* rowText)
try {
    const kovra::detail::MemberScope scope;
    if (!rowText) {
        return;
    }
    if (!*rowText) {
        AddRows(1);
        return;
    }
    // One field more than the row text has commas is the most it can give: room for
    // them all at once, rather than growing the row field by field.
    TableRow row;
    row.reserve(1 + static_cast<std::size_t>(std::count(rowText, rowText + std::strlen(rowText), ',')));
    std::string element;
    const char* cursor = rowText;
    while (GetNextElement(cursor, element)) {
        kovra::detail::TrimWhiteSpace(element.data());
        row.emplace_back().Assign(element.c_str(), std::strlen(element.c_str()));
    }
    if (!row.empty()) {
        m_impl->rows.push_back(std::move(row));
    }
} catch (...) {
    kovra::detail::Failure();
}

void CzoTable::AddRows(int count)
try {
    const kovra::detail::MemberScope scope;
    if (count > 0) {
        m_impl->rows.resize(m_impl->rows.size() + static_cast<std::size_t>(count));
    }
} catch (...) {
    kovra::detail::Failure();
}

void CzoTable::DeleteRow(int row)
{
    if (row >= 1 && row <= GetRowCount()) {
        m_impl->rows.erase(m_impl->rows.begin() + (row - 1));
    }
}

void CzoTable::DeleteTable()
{
    m_impl->rows.clear();
    m_impl->name.Reset();
    m_impl->NameChanged();
}

int CzoTable::GetRowCount() const { return static_cast<int>(m_impl->rows.size()); }

int CzoTable::GetColCount() const
{
    std::size_t widest = 0;
    for (const TableRow& row : m_impl->rows) {
        widest = std::max(widest, row.size());
    }
    return static_cast<int>(widest);
}

const char* CzoTable::GetField(int row, int col) const
{
    if (row < 1 || row > GetRowCount() || col < 1) {
        return nullptr;
    }
    const TableRow& fields = m_impl->rows[static_cast<std::size_t>(row - 1)];
    if (static_cast<std::size_t>(col) > fields.size()) {
        return nullptr;
    }
    return fields[static_cast<std::size_t>(col - 1)].Get();
}

void CzoTable::SetField(int row, int col, const char* text)
try {
    const kovra::detail::MemberScope scope;
    if (row < 1 || col < 1) {
        return;
    }
    if (row > GetRowCount()) {
        AddRows(row - GetRowCount());
    }
    TableRow& fields = m_impl->rows[static_cast<std::size_t>(row - 1)];
    while (fields.size() < static_cast<std::size_t>(col)) {
        fields.emplace_back("");
    }
    fields[static_cast<std::size_t>(col - 1)].Assign(text);
} catch (...) {
    kovra::detail::Failure();
}

char* CzoTable::GetRowData(int row) const
try {
    const kovra::detail::MemberScope scope;
    if (row < 1 || row > GetRowCount()) {
        return nullptr;
    }
    std::string text;
    kovra::detail::AppendRowText(m_impl->rows[static_cast<std::size_t>(row - 1)], text);
    return kovra::detail::DuplicateText(text.c_str(), text.size());
} catch (...) {
    return kovra::detail::Failure(static_cast<char*>(nullptr));
}

void CzoTable::Sort(int flags, int col)
try {
    const kovra::detail::MemberScope scope;
    const bool byText = (flags & SORT_TEXT) != 0;
    if (m_impl->rows.empty() || (!byText && (flags & SORT_NUMBER) == 0)) {
        return;
    }
    const bool ascending = (flags & SORT_ASCENDING) != 0;

    struct Keyed {
        std::size_t row;
        std::string_view text;
        int number;
    };
    std::vector<Keyed> order;
    order.reserve(m_impl->rows.size());
    for (int r = 1; r <= GetRowCount(); ++r) {
        const char* field = GetField(r, col);
        Keyed keyed{static_cast<std::size_t>(r - 1), {}, 0};
        if (byText) {
            keyed.text = field ? field : "";
        } else {
            keyed.number = field ? kovra::platform::ParseInt32(field) : 0;
        }
        order.push_back(keyed);
    }
    // Negative when a goes before b in ascending order.
    const auto compare = [byText](const Keyed& a, const Keyed& b) {
        if (byText) {
            return kovra::detail::CompareFolded(a.text, b.text);
        }
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    };
    std::stable_sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });

    std::vector<TableRow> sorted;
    sorted.reserve(order.size());
    for (const Keyed& keyed : order) {
        sorted.push_back(std::move(m_impl->rows[keyed.row]));
    }
    m_impl->rows = std::move(sorted);
} catch (...) {
    kovra::detail::Failure();
}
