// A table's rows, fields and texts as table_impl.h lays them out.

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "tables/table_impl.h"

namespace kovra::detail {

FieldRef FieldTexts::Add(std::string_view text, bool creatingField)
{
    if (text.empty()) {
        return kEmptyText;
    }
    TextArena::Ref ref = 0;
    if (creatingField && m_arena.Add(text, ref)) {
        return ref;
    }
    std::unique_ptr<char[]> copy(DuplicateText(text.data(), text.size()));
    std::uint32_t number;
    if (!m_freeBlocks.empty()) {
        number = m_freeBlocks.back();
        m_freeBlocks.pop_back();
        m_blocks[number] = std::move(copy);
    } else if (m_blocks.size() < kEmptyText - kOwnBlock) {
        number = static_cast<std::uint32_t>(m_blocks.size());
        // Room for every block's number on the free list, so that Release never allocates.
        m_freeBlocks.reserve(m_blocks.size() + 1);
        m_blocks.push_back(std::move(copy));
    } else {
        throw std::bad_alloc();  // more texts of their own than references can name
    }
    return kOwnBlock + number;
}

void FieldTexts::AddRow(std::string_view line, const RowField* fields, std::size_t count, std::vector<FieldRef>& refs)
{
    if (count == 0) {
        return;
    }
    TextArena::Ref block = 0;
    char* copy = m_arena.AddBlock(line, block);
    if (!copy) {
        for (std::size_t i = 0; i < count; ++i) {
            refs.push_back(Add(fields[i].text, true));
        }
        return;
    }
    // The caller made room for the references, so nothing below can fail; the texts are
    // counted as used all at once.
    std::size_t kept = 0;
    std::size_t keptTexts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view text = fields[i].text;
        if (text.empty()) {
            refs.push_back(kEmptyText);
            continue;
        }
        // A field is followed by a comma, white space, a quote or the line's end, never
        // by another field, so its end can be marked where it stands.
        const auto at = static_cast<std::size_t>(text.data() - line.data());
        copy[at + text.size()] = '\0';
        refs.push_back(block + static_cast<FieldRef>(at));
        kept += text.size();
        ++keptTexts;
    }
    m_arena.Keep(block, kept, keptTexts);
}

void FieldTexts::Release(FieldRef ref)
{
    if (ref < kOwnBlock) {
        m_arena.Release(ref, std::strlen(m_arena.Get(ref)));
    } else if (ref < kEmptyText) {
        m_blocks[ref - kOwnBlock].reset();
        m_freeBlocks.push_back(ref - kOwnBlock);
    }
}

void FieldTexts::Clear()
{
    m_arena.Clear();
    m_blocks.clear();
    m_freeBlocks.clear();
}

}  // namespace kovra::detail

using kovra::detail::FieldRef;
using kovra::detail::RowSpan;

// Every change below allocates what it needs first and then changes the table by
// steps that cannot fail, so that a table stays whole when memory runs out.

void CzoTable::Impl::AppendRow(std::string_view line, const kovra::detail::RowField* fieldList, std::size_t count)
{
    const RowSpan span{RoomForSlots(count), static_cast<std::uint32_t>(count)};
    MakeRoomForRows(1);
    MakeRoomForWidth(span.count);
    try {
        texts.AddRow(line, fieldList, count, fields);
    } catch (...) {
        for (std::size_t i = span.first; i < fields.size(); ++i) {
            texts.Release(fields[i]);
        }
        fields.resize(span.first);
        throw;
    }
    rows.push_back(span);
    CountWidth(span.count, true);
}

void CzoTable::Impl::AppendEmptyRows(std::size_t count)
{
    MakeRoomForRows(count);
    rows.resize(rows.size() + count);
}

void CzoTable::Impl::Widen(std::size_t row, std::size_t count)
{
    RowSpan span = rows[row];
    // A row that is not the last span of the array moves to the end, where it can grow.
    const bool moves = span.first + span.count != fields.size() || span.count == 0;
    const std::uint32_t first = moves ? RoomForSlots(count) : span.first;
    if (!moves) {
        RoomForSlots(count - span.count);
    }
    MakeRoomForWidth(static_cast<std::uint32_t>(count));
    fields.resize(first + count, kovra::detail::kEmptyText);
    if (moves) {
        std::copy_n(fields.begin() + span.first, span.count, fields.begin() + first);
        unusedFields += span.count;
        span.first = first;
    }
    // The new width counted first, so the column count never drops on its way up: one
    // row grown a column at a time stays linear.
    const std::uint32_t oldCount = span.count;
    span.count = static_cast<std::uint32_t>(count);
    CountWidth(span.count, true);
    CountWidth(oldCount, false);
    rows[row] = span;
    ReclaimUnusedFields();
}

void CzoTable::Impl::Erase(std::size_t row)
{
    const RowSpan span = rows[row];
    for (std::uint32_t i = 0; i < span.count; ++i) {
        texts.Release(fields[span.first + i]);
    }
    if (span.count > 0 && span.first + span.count == fields.size()) {
        fields.resize(span.first);
    } else {
        unusedFields += span.count;
    }
    CountWidth(span.count, false);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
    ReclaimUnusedFields();
}

void CzoTable::Impl::Clear()
{
    rows.clear();
    fields.clear();
    unusedFields = 0;
    texts.Clear();
    rowsOfWidth.clear();
    widest = 0;
}

// Room for count more rows.
void CzoTable::Impl::MakeRoomForRows(std::size_t count)
{
    if (rows.capacity() - rows.size() < count) {
        constexpr std::size_t kFirstRows = 16;
        rows.reserve(std::max({kFirstRows, rows.size() + count, 2 * rows.capacity()}));
    }
}

// Where count slots added at the end of the field array would start, with room made
// for them.
std::uint32_t CzoTable::Impl::RoomForSlots(std::size_t count)
{
    const std::size_t first = fields.size();
    if (count > std::numeric_limits<std::uint32_t>::max() - first) {
        throw std::bad_alloc();  // more fields than a span can reach
    }
    if (fields.capacity() - first < count) {
        // Small tables are many: a first room for a few rows spares them most regrowths.
        constexpr std::size_t kFirstFields = 32;
        fields.reserve(std::max({kFirstFields, first + count, 2 * fields.capacity()}));
    }
    return static_cast<std::uint32_t>(first);
}

// Room in the count of rows per width for a row of that width.
void CzoTable::Impl::MakeRoomForWidth(std::uint32_t width)
{
    if (width >= rowsOfWidth.size()) {
        rowsOfWidth.resize(std::size_t(width) + 1);
    }
}

void CzoTable::Impl::CountWidth(std::uint32_t width, bool added)
{
    if (width == 0) {
        return;  // rows without fields are not counted
    }
    if (added) {
        ++rowsOfWidth[width];  // room made by MakeRoomForWidth
        widest = std::max(widest, width);
        return;
    }
    --rowsOfWidth[width];
    // The widest row gone, the next width some row has is the column count.
    while (widest > 0 && rowsOfWidth[widest] == 0) {
        --widest;
    }
}

// Packs the spans again in row order once unused slots are most of the array, so that
// rows that grow or go do not leave the array ever larger. When memory runs out, the
// array stays as it is: DeleteRow must not fail.
void CzoTable::Impl::ReclaimUnusedFields() noexcept
{
    constexpr std::size_t kLeastReclaimed = 4096;
    if (unusedFields < kLeastReclaimed || unusedFields < fields.size() / 2) {
        return;
    }
    std::size_t used = 0;
    for (const RowSpan& span : rows) {
        used += span.count;
    }
    std::vector<FieldRef> packed;
    try {
        packed.reserve(used);
    } catch (...) {
        return;
    }
    for (RowSpan& span : rows) {
        const auto first = static_cast<std::uint32_t>(packed.size());
        packed.insert(packed.end(), fields.begin() + span.first, fields.begin() + span.first + span.count);
        span.first = first;
    }
    fields = std::move(packed);
    unusedFields = 0;
}
