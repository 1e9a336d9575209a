#include "platform/text_line.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "platform/bits.h"

namespace kovra::platform {
namespace {

constexpr char kCtrlZ = 0x1A;

// Where the first LF or Ctrl-Z of the first size bytes stands, or size, and whether a
// NUL byte comes before it: one pass, 16 bytes at a time where it can, as most lines
// hold none of them before their end.
std::size_t LineStop(const char* bytes, std::size_t size, bool& nulBefore)
{
    std::size_t i = 0;
    bool nul = false;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const auto stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(piece, lf), _mm_cmpeq_epi8(piece, ctrlZ))));
        const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(piece, zero)));
        if (stops != 0) {
            const unsigned stop = LowestBit(stops);
            nulBefore = nul || (nuls & ((1u << stop) - 1)) != 0;
            return i + stop;
        }
        nul = nul || nuls != 0;
    }
#endif
    for (; i < size && bytes[i] != '\n' && bytes[i] != kCtrlZ; ++i) {
        nul = nul || bytes[i] == '\0';
    }
    nulBefore = nul;
    return i;
}

}  // namespace

bool TakeTextLine(std::string_view& bytes, TextLine& line)
{
    const char* const data = bytes.data();
    const std::size_t room = std::min<std::size_t>(bytes.size(), kMaxLineLength);
    bool nul = false;
    std::size_t n = LineStop(data, room, nul);  // characters delivered
    std::size_t used = n;                  // bytes taken
    bool lineEnd = false;
    if (n < room && data[n] == '\n') {
        lineEnd = true;
        used = n + 1;
        if (n > 0 && data[n - 1] == '\r') {
            --n;  // CR LF is read as one LF
        }
    } else if (n == room && room < bytes.size() && data[room - 1] == '\r' && data[room] == '\n') {
        // A CR as the last character that fits, its LF just past: the LF still fits.
        lineEnd = true;
        n = room - 1;
        used = room + 1;
    }
    if (used == 0) {
        return false;  // nothing left, or a Ctrl-Z first
    }
    line.text = bytes.substr(0, n);
    line.lineEnd = lineEnd;
    line.mayHoldNul = nul;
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
