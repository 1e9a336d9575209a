#ifndef KOVRA_PLATFORM_BITS_H
#define KOVRA_PLATFORM_BITS_H

// Bit scans for the readers that look at many bytes at once.

#include <cstdint>

namespace kovra::platform {

// The place of the lowest set bit of bits, which must not be 0.
inline unsigned LowestBit(std::uint64_t bits)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(bits));
#else
    unsigned bit = 0;
    for (; !(bits & 1); bits >>= 1) {
        ++bit;
    }
    return bit;
#endif
}

}  // namespace kovra::platform

#endif
