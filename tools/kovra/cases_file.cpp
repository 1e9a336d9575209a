#include "cases_file.h"

#include "cli.h"
#include "source_lines.h"

namespace kovra_tool {

bool ParseCases(std::string bytes, std::vector<Case>& cases, int& malformed)
{
    malformed = 0;
    const Encoding encoding = DetectEncoding(bytes);
    if (encoding == Encoding::Utf8Bom) {
        bytes.erase(0, 3);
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
        const std::string line = Trimmed(bytes.substr(start, end - start));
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
        cases.push_back({number, Trimmed(line.substr(0, first)),
                         Trimmed(line.substr(first + 1, last - first - 1)), Trimmed(line.substr(last + 1))});
    }
    return true;
}

bool PickMatches(const Case& c, const char* file)
{
    return !file ? EqualFolded(c.expected, "none") : c.expected == file;
}

}  // namespace kovra_tool
