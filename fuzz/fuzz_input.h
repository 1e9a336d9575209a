#ifndef KOVRA_FUZZ_FUZZ_INPUT_H
#define KOVRA_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace kovra::fuzz {

// The input cut at every 0x00 into at most `parts` texts; a text without a 0x00 is
// halved instead, so that even an input without one feeds every part.
std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts);

// A scratch file name of this process, so that parallel fuzzing jobs do not share one.
std::string ScratchPath(const char* tag);

using kovra::test::ReadBytes;
using kovra::test::WriteBytes;

// Aborts with the message when the invariant does not hold, so libFuzzer keeps the input.
void Check(bool holds, const char* what);

}  // namespace kovra::fuzz

#endif
