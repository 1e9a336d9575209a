/*
 * Implements the table's exported members on one Impl, where a row is a span (first, count) into a
 * common list of field references and each reference leads to a text in a common store. Callers
 * count rows and columns from 1, and the members check the range before turning these into 0-based
 * indices. Text enters as a whole row cut by SplitRow() or field by field, and leaves as a stored
 * field or a rebuilt row text. Sorting rearranges the spans alone.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/fold.h"
#include "foundation/no_throw.h"
#include "foundation/owned_text.h"
#include "kovra/zo.h"
#include "platform/c_locale.h"
#include "platform/number.h"
#include "tables/row_reader.h"
#include "tables/table_impl.h"

using kovra::detail::TableRow;

namespace kovra::detail {

// Joins the fields with ", " into a text SplitRow() can cut again: the fields a, then b,c, then
// null give a, "b,c", with the separator still standing before the null one.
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
        // Without quotes, SplitRow() would cut this field in two at its comma.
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

// Defaulted here because destroying m_impl needs the complete Impl.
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
    // SplitRow() gives no fields for an empty text, so the check below would drop it; it counts as
    // a row without fields.
    if (!*rowText) {
        AddRows(1);
        return;
    }
    const std::string_view text(rowText);
    kovra::detail::SplitRow(text, m_impl->split);
    // No fields here means the first one opens a quote that never closes: "abc adds nothing, while
    // a, "b still adds a row holding a.
    if (!m_impl->split.empty()) {
        m_impl->AppendRow(text, m_impl->split.data(), m_impl->split.size());
    }
} catch (...) {
    kovra::detail::Failure();
}

void CzoTable::AddRows(int count)
try {
    const kovra::detail::MemberScope scope;
    // Checked before the cast, which would turn -1 into a huge count.
    if (count > 0) {
        m_impl->AppendEmptyRows(static_cast<std::size_t>(count));
    }
} catch (...) {
    kovra::detail::Failure();
}

void CzoTable::DeleteRow(int row)
{
    if (row >= 1 && row <= GetRowCount()) {
        m_impl->Erase(static_cast<std::size_t>(row - 1));
    }
}

void CzoTable::DeleteTable()
{
    m_impl->Clear();
    m_impl->name.Reset();
    m_impl->NameChanged();
}

int CzoTable::GetRowCount() const { return static_cast<int>(m_impl->rows.size()); }

int CzoTable::GetColCount() const
{
    return static_cast<int>(m_impl->widest);
}

const char* CzoTable::GetField(int row, int col) const
{
    // The row count read here, not through the exported member: a caller reads fields
    // by the million.
    if (row < 1 || static_cast<std::size_t>(row) > m_impl->RowCount() || col < 1) {
        return nullptr;
    }
    const kovra::detail::RowSpan span = m_impl->rows[static_cast<std::size_t>(row - 1)];
    // Rows differ in length, so the limit is this row's own count.
    if (static_cast<std::uint32_t>(col) > span.count) {
        return nullptr;
    }
    // A row's fields lie side by side: with first 10, column 3 is fields[12].
    return m_impl->texts.Get(m_impl->fields[span.first + static_cast<std::uint32_t>(col - 1)]);
}

// Grows the table to reach the place: with 2 rows, setting row 5, column 3 first adds 3 rows, then
// widens the fifth to 3 fields. A null text stores kNoText.
void CzoTable::SetField(int row, int col, const char* text)
try {
    const kovra::detail::MemberScope scope;
    if (row < 1 || col < 1) {
        return;
    }
    if (row > GetRowCount()) {
        AddRows(row - GetRowCount());
    }
    const auto index = static_cast<std::size_t>(row - 1);
    const bool creating = static_cast<std::uint32_t>(col) > m_impl->rows[index].count;
    if (creating) {
        m_impl->Widen(index, static_cast<std::size_t>(col));
    }
    // Looked up only after Widen(), so that the span is the grown row's.
    kovra::detail::FieldRef& field = m_impl->fields[m_impl->rows[index].first + static_cast<std::uint32_t>(col - 1)];
    // The copy comes first: text may be the field's own.
    const kovra::detail::FieldRef copy =
        text ? m_impl->texts.Add(text, creating) : kovra::detail::kNoText;
    m_impl->texts.Release(field);
    field = copy;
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
    kovra::detail::AppendRowText(m_impl->Row(static_cast<std::size_t>(row - 1)), text);
    return kovra::detail::DuplicateText(text.c_str(), text.size());
} catch (...) {
    return kovra::detail::Failure(static_cast<char*>(nullptr));
}

void CzoTable::Sort(int flags, int col)
try {
    const kovra::detail::MemberScope scope;
    // Text wins when both kinds are asked for; with neither, the order stays.
    const bool byText = (flags & SORT_TEXT) != 0;
    if (m_impl->rows.empty() || (!byText && (flags & SORT_NUMBER) == 0)) {
        return;
    }
    const bool ascending = (flags & SORT_ASCENDING) != 0;

    struct Keyed {
        kovra::detail::RowSpan row;
        std::string_view text;
        int number;
    };
    std::vector<Keyed> order;
    order.reserve(m_impl->rows.size());
    for (int r = 1; r <= GetRowCount(); ++r) {
        // A missing field sorts as an empty text or as 0, so a column no row has leaves the order
        // unchanged.
        const char* field = GetField(r, col);
        Keyed keyed{m_impl->rows[static_cast<std::size_t>(r - 1)], {}, 0};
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
        // Compared, not subtracted, as a difference of two ints can overflow.
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    };
    // Descending flips the test instead of reversing the result, so equal rows keep their order
    // either way.
    std::stable_sort(order.begin(), order.end(), [&](const Keyed& a, const Keyed& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        m_impl->rows[i] = order[i].row;
    }
} catch (...) {
    kovra::detail::Failure();
}
