#ifndef KOVRA_TOOL_CASES_FILE_H
#define KOVRA_TOOL_CASES_FILE_H

// A cases file of `kovra test`: one case a line, COMPONENT | VALUES | EXPECTED, where
// EXPECTED is a drawing file or "none"; empty lines and lines starting with # are
// passed over. The values sit between the first and the last bar, so they may hold bars.

#include <cstddef>
#include <string>
#include <vector>

namespace kovra_tool {

struct Case {
    int line = 0;          // 1-based
    std::string component;
    std::string values;
    std::string expected;  // a drawing file, or "none"
    // Where each field's text begins in its line, in bytes (a byte-order mark counts).
    std::size_t componentAt = 0;
    std::size_t valuesAt = 0;
    std::size_t expectedAt = 0;
};

// The cases of a cases file's bytes (a UTF-8 byte-order mark is no part of its text).
// False on the first malformed line, whose number malformed receives; false with
// malformed 0 for UTF-16 text, which the tool does not read.
bool ParseCases(std::string bytes, std::vector<Case>& cases, int& malformed);

// A piece of a values text that assigns a name, as the library's pick trace cuts it.
struct ValuesPiece {
    std::string name;        // before its "=", trimmed
    std::size_t at = 0;      // where the piece stands in the values text; the name is at its start
    std::size_t length = 0;
};

// The pieces of a values text that assign a name; empty when the library cannot trace it.
std::vector<ValuesPiece> ValuesPieces(const std::string& values);

// Whether a pick that gave file (null for no drawing) is what the case expects.
bool PickMatches(const Case& c, const char* file);

}  // namespace kovra_tool

#endif
