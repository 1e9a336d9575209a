/*
 * Reduces tables and trees to plain values that can be compared after a save and a reread, and
 * decodes fuzzer bytes into numbers and texts. ReadsBackAs builds the content of the named tables
 * on both sides, with fields trimmed, and compares names and rows in order. TreeOutline flattens a
 * tree to one string, so that two trees can be compared by comparing their outlines.
 */
#include "round_trip.h"

#include <cstring>

#include "fuzz_input.h"

namespace kovra::fuzz {

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

}  // namespace

std::string Trimmed(const char* text)
{
    if (!text) {
        return "";
    }
    std::size_t begin = 0;
    std::size_t end = std::strlen(text);
    while (begin < end && IsWhiteSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return std::string(text + begin, end - begin);
}

TableContent ContentOf(const CzoTable& table)
{
    TableContent content{table.GetName() ? table.GetName() : "", {}};
    const int cols = table.GetColCount();
    for (int row = 1; row <= table.GetRowCount(); ++row) {
        std::vector<std::string> fields;
        for (int col = 1; col <= cols; ++col) {
            fields.push_back(Trimmed(table.GetField(row, col)));
        }
        // Fields "a", "", "b", "" become "a", "", "b"; a row without text becomes an empty list
        // but is still added, so row counts must match too.
        while (!fields.empty() && fields.back().empty()) {
            fields.pop_back();
        }
        content.rows.push_back(fields);
    }
    return content;
}

bool ReadsBackAs(const CzoTableFile& saved, const CzoTableFile& reread)
{
    // Counts through reread separately from i, since a nameless table in saved has no counterpart
    // there.
    int next = 0;
    for (int i = 0; i < saved.GetTableCount(); ++i) {
        const CzoTable& table = *saved.GetTable(i);
        if (!table.GetName()) {
            continue;  // never written
        }
        if (next >= reread.GetTableCount()) {
            return false;
        }
        const TableContent expected = ContentOf(table);
        const TableContent actual = ContentOf(*reread.GetTable(next++));
        const bool sameName = actual.name == expected.name || actual.name == Trimmed(expected.name.c_str());
        if (!sameName || actual.rows != expected.rows) {
            return false;
        }
    }
    // Tables left over in reread fail the comparison.
    return next == reread.GetTableCount();
}

std::uint64_t ByteReader::Word()
{
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) {
        // The first byte ends up highest; a lone last byte 0x01 gives 0x0100000000000000, as
        // Byte() supplies zeros past the end.
        word = (word << 8) | Byte();
    }
    return word;
}

std::string ByteReader::Text()
{
    const std::size_t length = Byte();
    std::string text;
    // A dropped 0x00 does not count towards length: the bytes 02 'a' 00 'b' give "ab".
    while (text.size() < length && !AtEnd()) {
        const char c = static_cast<char>(Byte());
        if (c != '\0') {
            text += c;
        }
    }
    return text;
}

std::string TreeOutline(const CKovraTree& tree, bool asSaved)
{
    std::string outline;
    const KovraNodeHandle root = tree.GetRoot();
    if (root == 0 || tree.GetNodeItem(root).GetNodeType() != NODE_TYPE_CATEGORY) {
        return outline;
    }
    struct Frame {
        KovraNodeHandle next;
        int depth;
    };
    std::vector<Frame> stack{{tree.GetFirstChild(root), 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == 0) {
            stack.pop_back();
            continue;
        }
        const KovraNodeHandle node = frame.next;
        const int depth = frame.depth;
        // Advance the frame before the push_back below, which may reallocate the stack and leave
        // this reference dangling.
        frame.next = tree.GetNextSibling(node);
        const CKovraTreeNode item = tree.GetNodeItem(node);
        const std::string indent = std::to_string(depth) + ' ';
        switch (item.GetNodeType()) {
        // The children of an item without a type are skipped along with it.
        case NODE_TYPE_NONE:
            break;
        case NODE_TYPE_FILE:
            outline += indent + "F|" + Trimmed(item.GetKey()) + '|' + Trimmed(item.GetDisplayName()) + '|' +
                       Trimmed(item.GetEquipCode()) + '\n';
            break;
        case NODE_TYPE_CATEGORY:
            outline += indent + "C|" + Trimmed(item.GetDisplayName()) + '\n';
            stack.push_back(Frame{tree.GetFirstChild(node), depth + 1});
            break;
        default:
            Check(asSaved, "an item of another type read from a file");
            outline += indent + "C|" + Trimmed(item.GetDisplayName()) + '\n';
            break;
        }
    }
    return outline;
}

}  // namespace kovra::fuzz
