/*
 * Feeds table text to ReadTableLines and compares what the handler is told with short texts that
 * spell out line, column, kind and fields. Recorder makes those texts; FromBuffer and FromFile run
 * the same bytes through a memory source and a file source, so one table of cases covers both.
 * Further tests look at the raw pieces, at a source that fails midway and, on Windows, at a
 * double-byte code page. The returned ReadEnd tells where reading stopped.
 */
#include "tables/row_reader.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <mbctype.h>
#endif

#include <fstream>
#include <string>
#include <vector>

#include "foundation/fold.h"
#include "platform/text_file.h"

namespace kovra::detail {
namespace {

using namespace std::string_literals;

const char* KindName(LineKind kind)
{
    switch (kind) {
    case LineKind::Outside: return "Outside";
    case LineKind::Table: return "Table";
    case LineKind::BeforeBegin: return "BeforeBegin";
    case LineKind::Begin: return "Begin";
    case LineKind::Comment: return "Comment";
    case LineKind::End: return "End";
    case LineKind::Row: return "Row";
    case LineKind::DroppedRow: return "DroppedRow";
    }
    return "?";
}

const char* StartName(TableStart start)
{
    switch (start) {
    case TableStart::Started: return "started";
    case TableStart::NoName: return "no name";
    case TableStart::Duplicate: return "duplicate";
    case TableStart::WaitingForBegin: return "waiting";
    }
    return "?";
}

// Every line as "line:column kind ...", the column being that of the trimmed text; a
// Table line adds its name and start, a row its fields as text@column, quoted ones
// marked with q, and where a quote never closes.
struct Recorder final : ReaderHandler {
    // Refuses a name that equals a taken one once case is folded, which the reader reports as a
    // duplicate: after TABLE A, a later tableA gets false. Accepted names are copied, so the list
    // does not depend on the view passed in.
    bool StartTable(std::string_view name) override
    {
        for (const std::string& taken : names) {
            if (CompareFolded(taken, name) == 0) {
                return false;
            }
        }
        names.emplace_back(name);
        return true;
    }

    void Line(const ReaderLine& line) override
    {
        // Columns count from 0 over the whole line: a row behind one tab is at 1, and the second
        // piece of a long line goes on at 999.
        std::string text = std::to_string(line.number) + ":" + std::to_string(line.Column(line.trimmed)) +
                           " " + KindName(line.kind);
        if (line.cutAtNul) {
            text += " nul";
        }
        if (line.kind == LineKind::Table) {
            text += " [" + std::string(line.name) + "] " + StartName(line.start);
        }
        for (std::size_t i = 0; i < line.fieldCount; ++i) {
            const RowField& field = line.fields[i];
            // A quoted field's column is that of the character behind the quote. In the row with
            // P-1 the quote is at 7, so its text stands at 8, and the zz and blank before the next
            // comma are the 3 passed over.
            text += (i == 0 ? " " : "|") + std::string(field.text) + "@" + std::to_string(line.Column(field.text));
            if (field.quoted) {
                text += "q";
                if (!field.passedOver.empty()) {
                    text += "+" + std::to_string(field.passedOver.size());
                }
            }
        }
        if (!line.unclosedQuote.empty()) {
            text += " open@" + std::to_string(line.Column(line.unclosedQuote));
        }
        lines.push_back(text);
    }

    std::vector<std::string> names;
    std::vector<std::string> lines;
};

struct Read {
    std::vector<std::string> lines;
    ReadEnd end;
};

Read FromBuffer(const std::string& bytes)
{
    Recorder recorder;
    BufferLines source(bytes);
    const ReadEnd end = ReadTableLines(source, recorder);
    return {recorder.lines, end};
}

Read FromFile(const std::string& bytes)
{
    {
        // The inner scope closes the stream, so the bytes are written out before the file is
        // opened for reading.
        std::ofstream out("reader.tbl", std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    Recorder recorder;
    auto file = platform::TextFile::Open("reader.tbl", platform::OpenMode::Read, platform::Share::DenyNone);
    // ASSERT_NE cannot be used in a function that returns a value, so a failed open is recorded
    // here and an empty result returned.
    EXPECT_NE(file, nullptr);
    if (!file) {
        return {};
    }
    FileLines source(*file);
    const ReadEnd end = ReadTableLines(source, recorder);
    return {recorder.lines, end};
}

struct ReaderCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    ReadEnd::Step step;
    // The line number and the offset in that line where reading stopped. After a final line end
    // that is the next line at 0; an END without one stops on its own line at 3.
    int endLine;
    std::size_t endOffset;
};

TEST(RowReader, ReportsEveryLineWithItsPlaceAndMeaning)
{
    const std::string s999(999, 'x');
    // A line is handed on in pieces of at most 999 characters. The first takes the 996 a's, comma,
    // blank and one b (column 998); the second starts with the other b at 999. A line of exactly
    // 999 leaves its line end to a second, empty piece, which counts as a row.
    const std::string longRow = std::string(996, 'a') + ", bb, c";  // 1003 characters
    // The s suffix keeps the text behind a NUL, where a plain literal would be cut. \x1A is split
    // from cd, since the hex escape would otherwise take those letters as further digits.
    const ReaderCase cases[] = {
        {"states, CR LF, quotes, comments",
         "// head\r\nTABLE \"P 1\"\r\nnote\r\nBEGIN\r\n\tP-1 , \"10, 12\"zz ,e\r\n  // skip\r\n\r\n"
         "\tEND of it\r\nafter\r\n",
         {"1:0 Comment", "2:0 Table [P 1] started", "3:0 BeforeBegin", "4:0 Begin",
          "5:1 Row P-1@1|10, 12@8q+3|e@19", "6:2 Comment", "7:0 Row", "8:1 End", "9:0 Outside"},
         ReadEnd::Step::LookingForTable, 10, 0},
        {"names refused, a TABLE line before BEGIN, keywords in any case",
         "TABLE A\ntable b\nBegin\nend\ntableA\nTABLE  \"\" \nTABLEx\n",
         {"1:0 Table [A] started", "2:0 Table [b] waiting", "3:0 Begin", "4:0 End",
          "5:0 Table [A] duplicate", "6:0 Table [] no name", "7:0 Table [x] started"},
         ReadEnd::Step::LookingForBegin, 8, 0},
        {"unclosed quotes",
         "TABLE T\nBEGIN\n \"abc, d\n a, \"b, c\n",
         {"1:0 Table [T] started", "2:0 Begin", "3:1 DroppedRow open@1", "4:1 Row a@1 open@4"},
         ReadEnd::Step::InBody, 5, 0},
        {"a long line comes in pieces",
         "TABLE T\nBEGIN\n" + longRow + "\r\n" + s999 + "\r\nEND",
         {"1:0 Table [T] started", "2:0 Begin", "3:0 Row " + std::string(996, 'a') + "@0|b@998",
          "3:999 Row b@999|c@1002", "4:0 Row " + s999 + "@0", "4:999 Row", "5:0 End"},
         ReadEnd::Step::LookingForTable, 5, 3},
        {"NUL bytes and lone CRs",
         "TABLE T\nBEGIN\n a\0b, c\n\0\nx\ry\r\n"s,
         {"1:0 Table [T] started", "2:0 Begin", "3:1 Row nul a@1", "4:0 Row nul", "5:0 Row x\ry@0"},
         ReadEnd::Step::InBody, 6, 0},
        {"NUL bytes and quotes past the first 16 and 64 bytes of a line",
         "TABLE T\nBEGIN\np" + std::string(20, 'q') + "\0r, s\nab, c\n\0zz\n\""s + std::string(70, 'q') +
             ", r\", s\n",
         {"1:0 Table [T] started", "2:0 Begin", "3:0 Row nul p" + std::string(20, 'q') + "@0", "4:0 Row ab@0|c@4",
          "5:0 Row nul", "6:0 Row " + std::string(70, 'q') + ", r@1q|s@77"},
         ReadEnd::Step::InBody, 7, 0},
        {"Ctrl-Z ends the text within a line",
         "TABLE T\nBEGIN\n ab\x1A" "cd\nEND\n",
         {"1:0 Table [T] started", "2:0 Begin", "3:1 Row ab@1"},
         ReadEnd::Step::InBody, 3, 3},
        {"nothing at all", "", {}, ReadEnd::Step::LookingForTable, 1, 0},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Read buffer = FromBuffer(c.bytes);
        EXPECT_EQ(buffer.lines, c.lines);
        EXPECT_FALSE(buffer.end.failed);
        EXPECT_EQ(buffer.end.step, c.step);
        EXPECT_EQ(buffer.end.number, c.endLine);
        EXPECT_EQ(buffer.end.offset, c.endOffset);

        // The same bytes read through the platform's text stream give the same lines.
        const Read file = FromFile(c.bytes);
        EXPECT_EQ(file.lines, buffer.lines);
        EXPECT_EQ(file.end.step, buffer.end.step);
        EXPECT_EQ(file.end.number, buffer.end.number);
        EXPECT_EQ(file.end.offset, buffer.end.offset);
    }
}

TEST(RowReader, RawPiecesAndWhatACtrlZLeavesUnread)
{
    struct Pieces final : ReaderHandler {
        bool StartTable(std::string_view) override { return true; }
        void Line(const ReaderLine& line) override
        {
            raw.emplace_back(line.raw);
            ends.push_back(line.lineEnd);
        }
        std::vector<std::string> raw;
        std::vector<bool> ends;
    } pieces;
    const std::string bytes = "a\0b\r\n"s + std::string(1000, 'z') + "\nlast\x1A tail\n";
    BufferLines source(bytes);
    ReadTableLines(source, pieces);
    // A raw piece keeps its NUL but not its line end. Two pieces report no line end: the 999 z's,
    // whose line goes on, and last, which Ctrl-Z cuts off. Ctrl-Z itself stays in the unread rest.
    EXPECT_EQ(pieces.raw, (std::vector<std::string>{"a\0b"s, std::string(999, 'z'), "z", "last"}));
    EXPECT_EQ(pieces.ends, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(source.Unread(), "\x1A tail\n");
}

TEST(RowReader, AReadErrorEndsReadingAndIsReported)
{
    // Two lines, then the source fails.
    struct Failing final : LineSource {
        platform::ReadResult Next(platform::TextLine& line) override
        {
            static const char* const lines[] = {"TABLE T", "BEGIN"};
            if (given == 2) {
                return platform::ReadResult::Error;
            }
            line.text = lines[given++];
            line.lineEnd = true;
            return platform::ReadResult::Line;
        }
        int given = 0;
    } source;
    Recorder recorder;
    const ReadEnd end = ReadTableLines(source, recorder);
    EXPECT_TRUE(end.failed);
    // BEGIN was delivered before the failure, so the step is InBody and both lines reached the
    // handler.
    EXPECT_EQ(end.step, ReadEnd::Step::InBody);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"1:0 Table [T] started", "2:0 Begin"}));
    std::string failure;
    EXPECT_FALSE(ReadTableFile("no such file.tbl", recorder, failure));
    EXPECT_EQ(failure, "no such file");
}

#if defined(_WIN32)
// Under a double-byte code page a lead byte at the end of a line takes the LF as its
// trail byte, and the field keeps both, as when the line is trimmed as fgets gives it.
TEST(RowReader, ALeadByteBeforeTheLineEndKeepsTheLineFeed)
{
    // 0x81 is a lead byte in code page 932. The expected field holds it and the LF, but not the
    // CR.
    ASSERT_EQ(_setmbcp(932), 0);
    const std::string bytes = "TABLE T\r\nBEGIN\r\n ab\x81\r\n  \r\n";
    const std::vector<std::string> expected = {"1:0 Table [T] started", "2:0 Begin",
                                               "3:1 Row ab\x81\n@1", "4:2 Row"};
    EXPECT_EQ(FromBuffer(bytes).lines, expected);
    EXPECT_EQ(FromFile(bytes).lines, expected);
    // The code page belongs to the process, so it is set back to the system's for tests that
    // follow.
    _setmbcp(_MB_CP_ANSI);
}
#endif

}  // namespace
}  // namespace kovra::detail
