// The tool's spreading of independent work over threads: every item is worked on once,
// whatever the split, and a failure in any piece reaches the caller.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <stdexcept>

#include "parallel.h"

namespace {

TEST(InParallel, WorksOnEveryItemOnce)
{
    struct Case {
        std::size_t count;
        std::size_t smallest;
    };
    // None, fewer than one thread takes, just enough for several, more than the threads.
    const Case cases[] = {{0, 4}, {1, 4}, {3, 4}, {4, 4}, {5, 2}, {1000, 2}, {100003, 512}};
    for (const Case& c : cases) {
        const auto seen = std::make_unique<std::atomic<int>[]>(c.count + 1);
        kovra_tool::InParallel(c.count, c.smallest, [&](std::size_t begin, std::size_t end) {
            ASSERT_LE(begin, end);
            ASSERT_LE(end, c.count);
            for (std::size_t i = begin; i < end; ++i) {
                ++seen[i];
            }
        });
        for (std::size_t i = 0; i < c.count; ++i) {
            ASSERT_EQ(seen[i].load(), 1) << "item " << i << " of " << c.count;
        }
    }
}

TEST(InParallel, RethrowsWhatAPieceThrew)
{
    EXPECT_THROW(kovra_tool::InParallel(10000, 2, [](std::size_t begin, std::size_t end) {
                     if (begin <= 9999 && 9999 < end) {
                         throw std::runtime_error("the last piece failed");
                     }
                 }),
                 std::runtime_error);
}

}  // namespace
