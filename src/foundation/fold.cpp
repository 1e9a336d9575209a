/*
 * Names are compared and keyed through the same byte folding, so two texts compare equal exactly
 * when their folded keys match.
 */
#include "foundation/fold.h"

namespace kovra::detail {

int CompareFolded(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldByte(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldByte(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    // "Gate" against "GATES" agrees over four bytes, so 4 < 5 gives -1.
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsFolded(const char* a, const char* b)
{
    // The null tests must come first, because building a string_view from null is undefined.
    return a != nullptr && b != nullptr && CompareFolded(a, b) == 0;
}

std::string FoldedKey(std::string_view text)
{
    std::string key(text);
    for (char& c : key) {
        c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    }
    return key;
}

}  // namespace kovra::detail
