/*
 * Grants reads and writes a number of bytes, each from its own atomic budget that counts down; a
 * negative budget grants the full request.
 */
#include "platform/io_faults.h"

#include <algorithm>
#include <atomic>

namespace kovra::platform {
namespace {

std::atomic<long long> g_readBudget{-1};
std::atomic<long long> g_writeBudget{-1};

std::size_t Take(std::atomic<long long>& budget, std::size_t size)
{
    long long left = budget.load();
    for (;;) {
        if (left < 0) {
            return size;
        }
        const long long take = std::min(left, static_cast<long long>(size));
        // A failed exchange reloads left, so the grant is worked out afresh; with 5 left, a
        // request for 8 gets 5 and the next gets 0.
        if (budget.compare_exchange_weak(left, left - take)) {
            return static_cast<std::size_t>(take);
        }
    }
}

}  // namespace

void FailReadsAfter(long long bytes) { g_readBudget = bytes < 0 ? -1 : bytes; }
void FailWritesAfter(long long bytes) { g_writeBudget = bytes < 0 ? -1 : bytes; }

std::size_t ReadAllowance(std::size_t size) { return Take(g_readBudget, size); }
std::size_t WriteAllowance(std::size_t size) { return Take(g_writeBudget, size); }

}  // namespace kovra::platform
