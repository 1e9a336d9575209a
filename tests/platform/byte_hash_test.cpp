#include "platform/byte_hash.h"

#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using kovra::platform::HashBytes;

// The share locks of every process that opens a file pick their lock bytes by this
// hash, so a library of another version must get the same values: the published
// FNV-1a test vectors.
TEST(ByteHash, GivesTheFnv1aValues)
{
    const struct {
        std::string_view bytes;
        std::uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HashBytes(c.bytes), c.hash) << c.bytes;
    }
}

TEST(ByteHash, HashesTheMappedBytes)
{
    const auto lower = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
    };
    EXPECT_EQ(HashBytes("FooBar", lower), HashBytes("foobar"));
    EXPECT_NE(HashBytes("FooBar"), HashBytes("foobar"));
}

}  // namespace
