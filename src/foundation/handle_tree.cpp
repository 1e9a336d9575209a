#include "foundation/handle_tree.h"

#include <atomic>

namespace kovra::detail {

namespace {

// Shared by every container, so a handle from one container never matches a live node
// of another until the counter wraps after four billion nodes.
std::atomic<std::uint32_t> counter{0};

}  // namespace

std::uint32_t TakeHandleStamps(std::uint32_t count)
{
    if (count == 0) {
        return 0;
    }
    const std::uint32_t before = counter.fetch_add(count, std::memory_order_relaxed);
    // The stamps before + 1 up to before + count, unless 0 is among them.
    return before > 0xFFFFFFFFu - count ? 0 : before + 1;
}

std::uint32_t NextHandleStamp()
{
    std::uint32_t stamp;
    do {
        stamp = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    } while (stamp == 0);
    return stamp;
}

}  // namespace kovra::detail
