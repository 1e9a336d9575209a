#ifndef KOVRA_TOOL_PARALLEL_H
#define KOVRA_TOOL_PARALLEL_H

// Work on independent items spread over the machine's cores.

#include <cstddef>
#include <functional>

namespace kovra_tool {

// Calls work(begin, end) on pieces that cover [0, count) once, from several threads
// when count is at least smallest and the machine has cores to spare, else from this
// one; returns when every piece is done, rethrowing the first exception one threw.
void InParallel(std::size_t count, std::size_t smallest, const std::function<void(std::size_t, std::size_t)>& work);

}  // namespace kovra_tool

#endif
