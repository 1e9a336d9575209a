#ifndef KOVRA_PLATFORM_BYTE_HASH_H
#define KOVRA_PLATFORM_BYTE_HASH_H

// The library's one hash of a run of bytes: 64-bit FNV-1a. It lives in the lowest layer
// so that every layer may use it. The share locks pick their lock bytes by it, so two
// processes agree on them only while these values stay exactly as they are.

#include <cstdint>
#include <string_view>

namespace kovra::platform {

struct SameByte {
    constexpr unsigned char operator()(unsigned char c) const { return c; }
};

// FNV-1a of the bytes, each passed through map first (A-Z folding, say).
template <typename Map = SameByte>
constexpr std::uint64_t HashBytes(std::string_view bytes, Map map = {})
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ map(static_cast<unsigned char>(c))) * 1099511628211ull;
    }
    return hash;
}

// For a table indexed by the low bits: FNV-1a's low bits depend on few of the bytes'
// bits, so the high half is folded into them.
constexpr std::uint64_t SlotHash(std::uint64_t hash) { return hash ^ (hash >> 31); }

}  // namespace kovra::platform

#endif
