#ifndef KOVRA_FOUNDATION_FOLD_H
#define KOVRA_FOUNDATION_FOLD_H

// The library's one way of comparing names: the ASCII letters A-Z fold to a-z, every
// other byte compares as its unsigned value, whatever locale the host has set.

#include <cstddef>
#include <string>
#include <string_view>

namespace kovra::detail {

constexpr unsigned char FoldByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// <0, 0 or >0 as a sorts before, with or after b; a text that begins a longer one sorts first.
int CompareFolded(std::string_view a, std::string_view b);

// Same length and the same bytes after folding. Null equals nothing, not even null.
bool EqualsFolded(const char* a, const char* b);

// The folded form of a name, used as a key of hashed indexes.
std::string FoldedKey(std::string_view text);

}  // namespace kovra::detail

#endif
