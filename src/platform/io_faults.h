#ifndef KOVRA_PLATFORM_IO_FAULTS_H
#define KOVRA_PLATFORM_IO_FAULTS_H

// Read and write failures made to happen on purpose, so that the tests can show what
// a failing disk does to an open or a save. Nothing fails unless a test asks.

#include <cstddef>

namespace kovra::platform {

// After that many more bytes have been read (or written) through table files, every
// further read (or write) fails as an I/O error would; a negative count stops failing.
void FailReadsAfter(long long bytes);
void FailWritesAfter(long long bytes);

// How many of size bytes one read (or write) may move before the injected failure;
// size when no failure is set. 0 for a non-empty request means the call fails.
std::size_t ReadAllowance(std::size_t size);
std::size_t WriteAllowance(std::size_t size);

}  // namespace kovra::platform

#endif
