#include "foundation/handle_tree.h"

#include <atomic>

namespace kovra::detail {

std::uint32_t NextHandleStamp()
{
    // Shared by every container, so a handle from one container never matches a live
    // node of another until the counter wraps after four billion nodes.
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t stamp;
    do {
        stamp = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    } while (stamp == 0);
    return stamp;
}

}  // namespace kovra::detail
