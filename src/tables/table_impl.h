#ifndef KOVRA_TABLES_TABLE_IMPL_H
#define KOVRA_TABLES_TABLE_IMPL_H

// The inside of a table, shared with the table file that owns it.
//
// Layout: every row is a span {first, count} of one flat array of 32-bit field
// references, a row's fields side by side. A reference names the field's text: in the
// table's text arena, in a block of its own, or one of two marks (no text, the empty
// text). A text goes into the arena when its field is created (a row read or split, a
// field that SetField adds); a field set again gets a block of its own, which the next
// change frees, so edits never pile up in the arena. Texts never move, so a text handed
// out stays valid until its field changes; spans and references may move freely.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/name_index.h"
#include "foundation/owned_text.h"
#include "kovra/zo.h"
#include "tables/row_reader.h"
#include "tables/text_arena.h"

namespace kovra::detail {

using FieldRef = std::uint32_t;
constexpr FieldRef kNoText = 0xFFFFFFFF;
constexpr FieldRef kEmptyText = 0xFFFFFFFE;
constexpr FieldRef kOwnBlock = 0x80000000;  // and up: the number of a block of its own

// The texts of one table's fields.
class FieldTexts {
public:
    // Stores a copy of text: in the arena for a field being created, else (or when the
    // arena cannot take it) in a block of its own.
    FieldRef Add(std::string_view text, bool creatingField);

    // Appends the references of the texts of a row split from line (fields view into
    // it) to refs: the line goes into the arena once, the fields are cut from it in place.
    void AddRow(std::string_view line, const RowField* fields, std::size_t count, std::vector<FieldRef>& refs);

    // The text of ref: null for kNoText.
    const char* Get(FieldRef ref) const
    {
        if (ref < kOwnBlock) {
            return m_arena.Get(ref);
        }
        if (ref >= kEmptyText) {
            return ref == kEmptyText ? "" : nullptr;
        }
        return m_blocks[ref - kOwnBlock].get();
    }

    // The text of ref is no longer used. Allocates nothing.
    void Release(FieldRef ref);

    void Clear();

private:
    TextArena m_arena;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<std::uint32_t> m_freeBlocks;
};

// A row's place in the flat field array.
struct RowSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// A field's text as the row text is built from it.
class FieldText {
public:
    explicit FieldText(const char* text) : m_text(text) {}
    const char* Get() const { return m_text; }
    std::size_t Length() const { return m_text ? std::strlen(m_text) : 0; }

private:
    const char* m_text;
};

// A row's fields in column order, read through the table's texts.
class TableRow {
public:
    TableRow(const FieldTexts& texts, const FieldRef* refs, std::size_t count)
        : m_texts(texts), m_refs(refs), m_count(count)
    {
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    FieldText operator[](std::size_t col) const { return FieldText(m_texts.Get(m_refs[col])); }

private:
    const FieldTexts& m_texts;
    const FieldRef* m_refs;
    std::size_t m_count;
};

// Appends the row text of a row: fields joined by ", ", a field holding a comma in quotes.
void AppendRowText(const TableRow& row, std::string& out);

}  // namespace kovra::detail

struct CzoTable::Impl {
    kovra::detail::OwnedText name;
    std::vector<kovra::detail::RowSpan> rows;
    std::vector<kovra::detail::FieldRef> fields;
    // Slots of fields that no row uses any more; reclaimed once they are most of it.
    std::size_t unusedFields = 0;
    kovra::detail::FieldTexts texts;
    // How many rows have each field count (the index), and the largest count any row
    // has: the column count.
    std::vector<std::uint32_t> rowsOfWidth;
    std::uint32_t widest = 0;
    // Reused by AddRow, so splitting a row text allocates nothing once it has grown.
    std::vector<kovra::detail::RowField> split;
    // The index of the table file holding this table, told of renames; null in no file.
    kovra::detail::NameWatcher* watcher = nullptr;

    std::size_t RowCount() const { return rows.size(); }
    // The references of a row's fields, and how many it has.
    const kovra::detail::FieldRef* RowRefs(std::size_t index, std::size_t& count) const
    {
        count = rows[index].count;
        return fields.data() + rows[index].first;
    }
    kovra::detail::TableRow Row(std::size_t index) const
    {
        const kovra::detail::RowSpan span = rows[index];
        return kovra::detail::TableRow(texts, fields.data() + span.first, span.count);
    }

    // Appends a row of the fields split from line.
    void AppendRow(std::string_view line, const kovra::detail::RowField* fieldList, std::size_t count);
    void AppendEmptyRows(std::size_t count);
    // Gives the row (0-based) count fields, the new ones holding the empty text.
    void Widen(std::size_t row, std::size_t count);
    void Erase(std::size_t row);
    void Clear();

    void NameChanged()
    {
        if (watcher) {
            watcher->Invalidate();
        }
    }

private:
    void MakeRoomForRows(std::size_t count);
    void MakeRoomForWidth(std::uint32_t width);
    std::uint32_t RoomForSlots(std::size_t count);
    void CountWidth(std::uint32_t width, bool added);
    void ReclaimUnusedFields() noexcept;
};

namespace kovra::detail {

// The library's own look at a table's rows.
struct TableAccess {
    static const CzoTable::Impl& Rows(const CzoTable& table) { return *table.m_impl; }
    static CzoTable::Impl& Inside(CzoTable& table) { return *table.m_impl; }
};

}  // namespace kovra::detail

#endif
