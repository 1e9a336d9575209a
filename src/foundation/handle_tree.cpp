#include "foundation/handle_tree.h"

#include <atomic>

namespace kovra::detail {

std::uint32_t TakeHandleStamps(std::uint32_t count)
{
    // Shared by every container, so a handle from one container never matches a live
    // node of another until the counter wraps after four billion stamps.
    static std::atomic<std::uint32_t> counter{0};
    return counter.fetch_add(count, std::memory_order_relaxed) + 1;
}

}  // namespace kovra::detail
