/*
 * Splits a range into equal pieces, gives all but the first to new threads and runs the first on
 * the calling thread. The threads share one exception slot behind a mutex, which is read only
 * after every join.
 */
#include "parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kovra_tool {

namespace {

// Enough for the checks' gain to level off; the machines are shared.
constexpr unsigned kMostThreads = 8;

}  // namespace

void InParallel(std::size_t count, std::size_t smallest, const std::function<void(std::size_t, std::size_t)>& work)
{
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), kMostThreads));
    // Pieces hold about half of smallest or more: 1000 items with smallest 400 make at most 1000 /
    // 200 = 5.
    const std::size_t pieces = count < smallest ? 1 : std::min<std::size_t>(cores, count / std::max<std::size_t>(smallest / 2, 1));
    if (pieces <= 1) {
        work(0, count);
        return;
    }
    std::exception_ptr failure;
    std::mutex failureLock;
    auto run = [&](std::size_t begin, std::size_t end) {
        try {
            work(begin, end);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            failure = failure ? failure : std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    // Rounded up so that no tail is lost: 10 items in 4 pieces give size 3 and a last piece of 1.
    const std::size_t size = (count + pieces - 1) / pieces;
    for (std::size_t begin = size; begin < count; begin += size) {
        try {
            threads.emplace_back(run, begin, std::min(count, begin + size));
        } catch (...) {
            run(begin, std::min(count, begin + size));  // no thread to be had: this one does the piece
        }
    }
    run(0, std::min(count, size));
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace kovra_tool
