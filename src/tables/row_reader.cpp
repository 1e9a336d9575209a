#include "tables/row_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "foundation/fold.h"
#include "foundation/trim.h"
#include "platform/bits.h"
#include "platform/c_locale.h"
#include "platform/mbcs.h"
#include "platform/text_line.h"

namespace kovra::detail {
namespace {

using Step = ReadEnd::Step;

// Whether the line begins with the keyword (given in capitals), A-Z folded. The first
// byte rules out most lines before the comparison.
bool StartsWithKeyword(std::string_view line, std::string_view keyword)
{
    return line.size() >= keyword.size() && FoldByte(static_cast<unsigned char>(line[0])) ==
                                                FoldByte(static_cast<unsigned char>(keyword[0])) &&
           CompareFolded(line.substr(0, keyword.size()), keyword) == 0;
}

// Where the commas and double quotes of a row text stand, 64 bytes at a time: fields
// are short, so a byte loop would spend its time on the branch that ends it. Bytes are
// looked at as they are, as the splitting does under every code page (no trail byte of
// a double-byte code page is a comma or a quote).
class RowMarks {
public:
    RowMarks(const char* begin, const char* end) : m_begin(begin), m_size(static_cast<std::size_t>(end - begin)) {}

    // The first c (a comma or a double quote) from p on, or the end of the text.
    const char* Next(const char* p, char c)
    {
        for (auto at = static_cast<std::size_t>(p - m_begin); at < m_size; at = (at / kBlock + 1) * kBlock) {
            if (at / kBlock != m_block) {
                Load(at / kBlock);
            }
            const std::uint64_t bits = (c == ',' ? m_commas : m_quotes) >> (at % kBlock);
            if (bits != 0) {
                return m_begin + at + platform::LowestBit(bits);
            }
        }
        return m_begin + m_size;
    }

private:
    static constexpr std::size_t kBlock = 64;

    void Load(std::size_t block)
    {
        const std::size_t start = block * kBlock;
        const std::size_t size = std::min(kBlock, m_size - start);
        m_commas = m_quotes = 0;
        std::size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
        // 16-byte pieces within the text only, so nothing past it is read.
        const auto marksAt = [this](std::size_t at, std::uint64_t& commas, std::uint64_t& quotes) {
            const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_begin + at));
            commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(piece, _mm_set1_epi8(','))));
            quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(piece, _mm_set1_epi8('"'))));
        };
        std::uint64_t commas = 0;
        std::uint64_t quotes = 0;
        for (; i + 16 <= size; i += 16) {
            marksAt(start + i, commas, quotes);
            m_commas |= commas << i;
            m_quotes |= quotes << i;
        }
        if (i < size && m_size >= 16) {
            // The rest as the last 16 bytes up to the block's end, which may reach back
            // over bytes already looked at (their marks come again, the same) or into the
            // block before (their marks are shifted out).
            const std::size_t from = start + size - 16;
            marksAt(from, commas, quotes);
            m_commas |= from >= start ? commas << (from - start) : commas >> (start - from);
            m_quotes |= from >= start ? quotes << (from - start) : quotes >> (start - from);
            i = size;
        }
#endif
        for (; i < size; ++i) {
            m_commas |= std::uint64_t{m_begin[start + i] == ','} << i;
            m_quotes |= std::uint64_t{m_begin[start + i] == '"'} << i;
        }
        m_block = block;
    }

    const char* m_begin;
    std::size_t m_size;
    std::size_t m_block = static_cast<std::size_t>(-1);  // the block the masks are of
    std::uint64_t m_commas = 0;
    std::uint64_t m_quotes = 0;
};

std::string_view Between(const char* begin, const char* end)
{
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// The name on a TABLE line: the rest after the keyword, trimmed of white space, then
// of double quotes.
std::string_view TableName(std::string_view trimmed)
{
    return TrimmedChar(TrimmedWhiteSpace(trimmed.substr(5)), '"');
}

// Decides what the line is and moves the reader's step on.
void Classify(ReaderLine& line, Step& step, ReaderHandler& handler, std::vector<RowField>& fields)
{
    const std::string_view text = line.trimmed;
    switch (step) {
    case Step::LookingForTable:
        if (StartsWithKeyword(text, "TABLE")) {
            line.kind = LineKind::Table;
            line.name = TableName(text);
            if (line.name.empty()) {
                line.start = TableStart::NoName;
            } else if (handler.StartTable(line.name)) {
                line.start = TableStart::Started;
                step = Step::LookingForBegin;
            } else {
                line.start = TableStart::Duplicate;
            }
        } else {
            line.kind = StartsWithKeyword(text, "//") ? LineKind::Comment : LineKind::Outside;
        }
        return;
    case Step::LookingForBegin:
        if (StartsWithKeyword(text, "BEGIN")) {
            line.kind = LineKind::Begin;
            step = Step::InBody;
        } else if (StartsWithKeyword(text, "TABLE")) {
            line.kind = LineKind::Table;
            line.name = TableName(text);
            line.start = TableStart::WaitingForBegin;
        } else {
            line.kind = StartsWithKeyword(text, "//") ? LineKind::Comment : LineKind::BeforeBegin;
        }
        return;
    case Step::InBody:
        if (StartsWithKeyword(text, "//")) {
            line.kind = LineKind::Comment;
        } else if (StartsWithKeyword(text, "END")) {
            line.kind = LineKind::End;
            step = Step::LookingForTable;
        } else {
            line.unclosedQuote = SplitRow(text, fields);
            line.fields = fields.data();
            line.fieldCount = fields.size();
            // An empty line is a row without fields; a line that gives no field at all
            // opened a quote that never closes.
            line.kind = text.empty() || !fields.empty() ? LineKind::Row : LineKind::DroppedRow;
        }
        return;
    }
}

}  // namespace

std::string_view SplitRow(std::string_view text, std::vector<RowField>& fields)
{
    fields.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    RowMarks marks(p, end);
    while (p < end) {
        RowField& field = fields.emplace_back();
        const char* stop;  // where the element ends: at a comma or the end of the text
        if (*p == '"') {
            const char* close = marks.Next(p + 1, '"');
            if (close == end) {
                fields.pop_back();
                return Between(p, end);
            }
            field.text = TrimmedWhiteSpace(Between(p + 1, close));
            field.quoted = true;
            stop = marks.Next(close + 1, ',');
            field.passedOver = Between(close + 1, stop);
        } else {
            stop = marks.Next(p, ',');
            field.text = TrimmedWhiteSpace(Between(p, stop));
        }
        // The next element starts past the comma and the white space after it.
        p = stop < end ? stop + 1 : end;
        while (p < end && platform::IsSpace(static_cast<unsigned char>(*p))) {
            ++p;
        }
    }
    return {};
}

platform::ReadResult FileLines::Next(platform::TextLine& line)
{
    return m_file.ReadRawLine(line);
}

platform::ReadResult BufferLines::Next(platform::TextLine& line)
{
    return platform::TakeTextLine(m_rest, line) ? platform::ReadResult::Line : platform::ReadResult::End;
}

ReadEnd ReadTableLines(LineSource& source, ReaderHandler& handler)
{
    ReadEnd end;
    std::vector<RowField> fields;
    // Under a double-byte code page a lead byte at the end of a line takes the LF that
    // fgets leaves there as its trail byte, and trimming keeps both: such a line is
    // looked at with its LF, as fgets gives it. Every byte is a character elsewhere,
    // and the LF is trimmed like any white space.
    std::string withLineEnd;
    platform::TextLine piece;
    // One for every line, each of its members set anew: a fresh one per line costs a
    // block clear that shows in the reading of large files.
    ReaderLine line;
    for (;;) {
        const platform::ReadResult outcome = source.Next(piece);
        if (outcome != platform::ReadResult::Line) {
            end.failed = outcome == platform::ReadResult::Error;
            break;
        }
        line.kind = LineKind::Outside;
        line.name = {};
        line.start = TableStart::NoName;
        line.fields = nullptr;
        line.fieldCount = 0;
        line.unclosedQuote = {};
        line.number = end.number;
        line.offset = end.offset;
        // Taken member by member: the source has just stored them so, and one wide load
        // of the whole view would wait for both stores.
        const char* const data = piece.text.data();
        const std::size_t size = piece.text.size();
        line.raw = std::string_view(data, size);
        line.lineEnd = piece.lineEnd;
        const auto* nul =
            static_cast<const char*>(!piece.mayHoldNul || size == 0 ? nullptr : std::memchr(data, '\0', size));
        line.cutAtNul = nul != nullptr;
        std::string_view seen(data, nul ? static_cast<std::size_t>(nul - data) : size);
        if constexpr (!platform::kEveryByteIsACharacter) {
            if (line.lineEnd && !line.cutAtNul) {
                withLineEnd.assign(seen.data(), seen.size());
                withLineEnd += '\n';
                seen = withLineEnd;
                line.raw = seen.substr(0, piece.text.size());
            }
        }
        line.trimmed = TrimmedWhiteSpace(seen);
        // A line of white space is trimmed away up to its end, not up to the LF.
        if (line.trimmed.data() > line.raw.data() + line.raw.size()) {
            line.trimmed = line.raw.substr(line.raw.size());
        }
        Classify(line, end.step, handler, fields);
        handler.Line(line);
        if (piece.lineEnd) {
            ++end.number;
            end.offset = 0;
        } else {
            end.offset += piece.text.size();
        }
    }
    return end;
}

bool ReadTableFile(const char* path, ReaderHandler& handler, std::string& failure, bool* opened)
{
    if (opened) {
        *opened = false;
    }
    // The reasons CzoTableFile::Open gives.
    if (!path || !platform::FileExists(path)) {
        failure = !path ? "no file name" : "no such file";
        return false;
    }
    std::string why;
    const auto file = platform::TextFile::Open(path, platform::OpenMode::Read, platform::Share::DenyNone, &why);
    if (!file) {
        failure = "the file cannot be opened: " + why;
        return false;
    }
    if (opened) {
        *opened = true;
    }
    FileLines lines(*file);
    if (ReadTableLines(lines, handler).failed) {
        failure = file->Failure();
        return false;
    }
    return true;
}

}  // namespace kovra::detail
