#include "platform/text_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>


namespace kovra::platform {
namespace {

constexpr char kCtrlZ = 0x1A;

// How many of the first size bytes a text stream passes on as they are: up to the
// first LF, CR or Ctrl-Z. Eight bytes are looked at a time, as lines are mostly plain.
std::size_t PlainRunLength(const char* bytes, std::size_t size)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    // Whether a byte of word equals c (the classic test for a zero byte, after xor).
    const auto holds = [](std::uint64_t word, unsigned char c) {
        const std::uint64_t x = word ^ (kOnes * c);
        return ((x - kOnes) & ~x & kHighBits) != 0;
    };
    std::size_t n = 0;
    for (; n + 8 <= size; n += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + n, sizeof word);
        if (holds(word, '\n') || holds(word, '\r') || holds(word, kCtrlZ)) {
            break;
        }
    }
    while (n < size && bytes[n] != '\n' && bytes[n] != '\r' && bytes[n] != kCtrlZ) {
        ++n;
    }
    return n;
}

}  // namespace

bool TakeTextLine(std::string_view& bytes, TextLine& line)
{
    const std::size_t room = std::min<std::size_t>(bytes.size(), kMaxLineLength);
    std::size_t n = PlainRunLength(bytes.data(), room);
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

ReadResult TextFile::ReadLine(std::string& line)
{
    TextLine raw;
    const ReadResult got = ReadRawLine(raw);
    if (got != ReadResult::Line) {
        line.clear();
        return got;
    }
    const std::size_t nul = raw.text.find('\0');
    line.assign(raw.text.substr(0, nul));
    if (raw.lineEnd && nul == std::string_view::npos) {
        line += '\n';
    }
    return ReadResult::Line;
}

}  // namespace kovra::platform
