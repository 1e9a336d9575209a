#include "platform/text_line.h"

#include <algorithm>

#include "platform/text_file.h"

namespace kovra::platform {
namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

bool TakeTextLine(std::string_view& bytes, TextLine& line)
{
    const std::size_t room = std::min<std::size_t>(bytes.size(), kMaxLineLength);
    std::size_t n = 0;
    // Only LF, CR and Ctrl-Z are not passed on as they are.
    while (n < room && bytes[n] != '\n' && bytes[n] != '\r' && bytes[n] != kCtrlZ) {
        ++n;
    }
    std::size_t used = n;
    bool lineEnd = false;
    for (; n < room; ++n, ++used) {
        const char c = bytes[used];
        if (c == kCtrlZ) {
            break;
        }
        if (c == '\n') {
            lineEnd = true;
            ++used;
            break;
        }
        if (c == '\r' && used + 1 < bytes.size() && bytes[used + 1] == '\n') {
            lineEnd = true;
            used += 2;
            break;
        }
    }
    if (used == 0) {
        return false;
    }
    line.text = bytes.substr(0, n);
    line.lineEnd = lineEnd;
    bytes.remove_prefix(used);
    return true;
}

bool TextFile::ReadLine(std::string& line)
{
    TextLine raw;
    if (!ReadRawLine(raw)) {
        return false;
    }
    const std::size_t nul = raw.text.find('\0');
    line.assign(raw.text.substr(0, nul));
    if (raw.lineEnd && nul == std::string_view::npos) {
        line += '\n';
    }
    return true;
}

}  // namespace kovra::platform
