#include "cases_file.h"

#include <utility>

#include "cli.h"
#include "kovra/pick_trace.h"
#include "source_lines.h"

namespace kovra_tool {

bool ParseCases(std::string bytes, std::vector<Case>& cases, int& malformed)
{
    malformed = 0;
    const Encoding encoding = DetectEncoding(bytes);
    std::size_t mark = 0;  // the mark's bytes before line 1
    if (encoding == Encoding::Utf8Bom) {
        bytes.erase(0, 3);
        mark = 3;
    } else if (encoding == Encoding::Utf16) {
        return false;
    }
    int number = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::size_t lineAt = 0;
        const std::string line = Trimmed(bytes.substr(start, end - start), &lineAt);
        lineAt += number == 0 ? mark : 0;
        start = end + 1;
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t first = line.find('|');
        const std::size_t last = line.rfind('|');
        if (first == std::string::npos || first == last) {
            malformed = number;
            return false;
        }
        Case c;
        c.line = number;
        std::size_t at = 0;
        c.component = Trimmed(line.substr(0, first), &at);
        c.componentAt = lineAt + at;
        c.values = Trimmed(line.substr(first + 1, last - first - 1), &at);
        c.valuesAt = lineAt + first + 1 + at;
        c.expected = Trimmed(line.substr(last + 1), &at);
        c.expectedAt = lineAt + last + 1 + at;
        cases.push_back(std::move(c));
    }
    return true;
}

std::vector<ValuesPiece> ValuesPieces(const std::string& values)
{
    std::vector<ValuesPiece> pieces;
    const CKovraComponent none;  // the cut does not depend on the rules
    CKovraPickTrace trace;
    if (!trace.Trace(none, values.c_str(), 0)) {
        return pieces;
    }
    for (int i = 0; i < trace.GetAssignmentCount(); ++i) {
        const char* name = trace.GetAssignmentName(i);
        if (name && *name && trace.GetAssignmentAt(i) >= 0) {
            pieces.push_back({name, static_cast<std::size_t>(trace.GetAssignmentAt(i)),
                              static_cast<std::size_t>(trace.GetAssignmentLength(i))});
        }
    }
    return pieces;
}

bool PickMatches(const Case& c, const char* file)
{
    return !file ? EqualFolded(c.expected, "none") : c.expected == file;
}

}  // namespace kovra_tool
