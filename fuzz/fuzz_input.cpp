/*
 * Cuts one fuzz input into several texts, names scratch files by tag and process id, and turns a
 * broken invariant into an abort.
 */
#include "fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kovra::fuzz {

std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> texts;
    std::size_t start = 0;
    while (texts.size() + 1 < parts) {
        const std::size_t nul = input.find('\0', start);
        if (nul == std::string::npos) {
            break;
        }
        texts.push_back(input.substr(start, nul - start));
        start = nul + 1;
    }
    std::string rest = input.substr(start);
    // Runs only when no 0x00 is left: "abcdefgh" in three parts gives "abcd", "ef" and "gh".
    while (texts.size() + 1 < parts) {
        const std::size_t half = rest.size() / 2;
        texts.push_back(rest.substr(0, half));
        rest.erase(0, half);
    }
    const std::size_t nul = rest.find('\0');
    // Without a 0x00, npos takes the whole rest; otherwise everything from that 0x00 on is
    // dropped.
    texts.push_back(rest.substr(0, nul));
    return texts;
}

std::string ScratchPath(const char* tag)
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return std::string(dir && *dir ? dir : "/tmp") + "/kovra_fuzz_" + tag + "_" +
           std::to_string(static_cast<long>(getpid())) + ".tbl";
}

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace kovra::fuzz
