#ifndef KOVRA_PLATFORM_IO_FAULTS_H
#define KOVRA_PLATFORM_IO_FAULTS_H

// Read and write failures made to happen on purpose, so that the tests can show what
// a failing disk does to an open or a save. Only the test programs' build of this
// layer (KOVRA_IO_FAULTS, with tests/support/io_faults.cpp) has the budgets; in the
// library and the tool every read and write may move all it asks for.

#include <cstddef>

namespace kovra::platform {

#ifdef KOVRA_IO_FAULTS

// After that many more bytes have been read (or written) through table files, every
// further read (or write) fails as an I/O error would; a negative count stops failing.
void FailReadsAfter(long long bytes);
void FailWritesAfter(long long bytes);

// How many of size bytes one read (or write) may move before the injected failure;
// size when no failure is set. 0 for a non-empty request means the call fails.
std::size_t ReadAllowance(std::size_t size);
std::size_t WriteAllowance(std::size_t size);

#else

inline std::size_t ReadAllowance(std::size_t size) { return size; }
inline std::size_t WriteAllowance(std::size_t size) { return size; }

#endif

}  // namespace kovra::platform

#endif
