#ifndef KOVRA_FUZZ_ROUND_TRIP_H
#define KOVRA_FUZZ_ROUND_TRIP_H

// The round-trip rule the edit and save harnesses check: a save either refuses (false,
// a reason, the old file untouched) or reads back as saved, up to the losses the table
// file format documents: white space at the ends of a name or field, empty last
// fields, a row of one empty field, a field without text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kovra/kovra.h"

namespace kovra::fuzz {

// A text without the white space at its ends; "" for null.
std::string Trimmed(const char* text);

// A table as it must read back: its rows with every field trimmed, fields without text
// as "", and the empty fields at the end of each row left out.
struct TableContent {
    std::string name;
    std::vector<std::vector<std::string>> rows;
};
TableContent ContentOf(const CzoTable& table);

// Whether reread holds the tables of saved (those with a name, in order) as the
// format gives them back.
bool ReadsBackAs(const CzoTableFile& saved, const CzoTableFile& reread);

// The tree below the root as its file must give it back, one line per item with its
// depth: files with key, display name and equipment code, categories with their
// display name; items without a type are not written, and any other type comes back
// as a category without children (asSaved: the tree that was saved may hold them).
std::string TreeOutline(const CKovraTree& tree, bool asSaved);

// Takes operations and their arguments from the fuzzer's bytes; past the end every
// value is 0 and every text empty.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    std::uint8_t Byte() { return AtEnd() ? 0 : m_data[m_at++]; }
    // A number below bound (bound > 0).
    int Below(int bound) { return Byte() % bound; }
    std::uint64_t Word();
    // A text of up to 255 bytes, any byte but 0x00 (which would end the C string).
    std::string Text();

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace kovra::fuzz

#endif
