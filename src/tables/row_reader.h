#ifndef KOVRA_TABLES_ROW_READER_H
#define KOVRA_TABLES_ROW_READER_H

// The library's one reader of table files: it takes the lines as the platform's text
// stream delivers them (or as the same rules cut an in-memory text), follows the
// reader's states (looking for TABLE, for BEGIN, reading a body) and hands every line
// to a handler with its place in the file and what the reader made of it.
//
// Everything handed out is a view into the line being read, valid during the call:
// trimming moves the ends of a view and a row is split in one pass, without copies.
//
//     struct Counter final : ReaderHandler {
//         bool StartTable(std::string_view) override { return true; }
//         void Line(const ReaderLine& line) override { rows += line.kind == LineKind::Row; }
//         int rows = 0;
//     } counter;
//     BufferLines lines(bytes);
//     const ReadEnd end = ReadTableLines(lines, counter);

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace kovra::detail {

// One field of a row text as the splitting takes it.
struct RowField {
    std::string_view text;        // trimmed, without its quotes
    bool quoted = false;
    std::string_view passedOver;  // a quoted field's text between its closing quote and
                                  // the next comma, which the splitting drops
};

// Splits a row text into fields as CzoTable::AddRow does: fields are cut at commas, a
// field that begins with a double quote runs to the next one, every field is trimmed.
// Gives the dropped rest when a quote never closes (from that quote on), else empty.
std::string_view SplitRow(std::string_view text, std::vector<RowField>& fields);

// Where the reader takes its lines from.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line, as platform::TextFile::ReadRawLine gives it; its text stays valid
    // until the next call. End at the end of the text, Error when reading failed.
    virtual platform::ReadResult Next(platform::TextLine& line) = 0;
};

// The lines of an open text file.
class FileLines final : public LineSource {
public:
    explicit FileLines(platform::TextFile& file) : m_file(file) {}
    platform::ReadResult Next(platform::TextLine& line) override;

private:
    platform::TextFile& m_file;
};

// The lines of a file's bytes held in memory, cut exactly as the file would be read.
class BufferLines final : public LineSource {
public:
    explicit BufferLines(std::string_view bytes) : m_rest(bytes) {}
    platform::ReadResult Next(platform::TextLine& line) override;
    // What the lines did not take: after the end, the bytes from a Ctrl-Z on.
    std::string_view Unread() const { return m_rest; }

private:
    std::string_view m_rest;
};

// What the reader made of a line.
enum class LineKind {
    Outside,      // other text (or nothing) outside a table, passed over
    Table,        // a TABLE line outside a body; see TableStart
    BeforeBegin,  // other text between a TABLE line and its BEGIN, passed over
    Begin,        // the BEGIN line that opens the body
    Comment,      // a line that begins with "//", passed over wherever it stands
    End,          // the line that ends the body (it begins with END)
    Row,          // a body line that became a row (an empty line: a row without fields)
    DroppedRow,   // a body line whose first field opens a quote that never closes
};

enum class TableStart {
    Started,          // the handler took the name; the table's BEGIN comes next
    NoName,           // nothing but white space and quotes after the keyword
    Duplicate,        // the handler refused the name
    WaitingForBegin,  // an earlier table still waits for its BEGIN; nothing is started
};

// One line as the reader takes it. A physical line of more than 999 characters comes
// as several reader lines, each a piece of it.
struct ReaderLine {
    int number = 0;            // the physical line, from 1
    std::size_t offset = 0;    // where this piece starts in its physical line
    std::string_view raw;      // the piece: its line end left out, NUL bytes kept
    bool lineEnd = false;      // the piece ends its physical line
    bool cutAtNul = false;     // raw holds a NUL byte: the reader sees only what precedes it
    std::string_view trimmed;  // raw up to a NUL byte, without white space at its ends
    LineKind kind = LineKind::Outside;

    // A Table line: the name as read (trimmed, quotes at its ends removed), and what
    // became of it.
    std::string_view name;
    TableStart start = TableStart::NoName;

    // A Row line: its fields in order. A DroppedRow, or a Row whose later field opens a
    // quote that never closes: from that quote on (else empty).
    const RowField* fields = nullptr;
    std::size_t fieldCount = 0;
    std::string_view unclosedQuote;

    // Where a view into this line (raw, trimmed, a field's texts) starts in its
    // physical line, counted in bytes from 0.
    std::size_t Column(std::string_view part) const
    {
        return offset + static_cast<std::size_t>(part.data() - raw.data());
    }
};

// Receives the lines as they are read.
class ReaderHandler {
public:
    virtual ~ReaderHandler() = default;
    // Asked on a TABLE line that names a table: whether a table of that name may start.
    // False refuses it as a duplicate; the reader then looks for the next TABLE line.
    virtual bool StartTable(std::string_view name) = 0;
    // Every line, in file order, after the reader has decided what it is.
    virtual void Line(const ReaderLine& line) = 0;
};

// Where the reader stood when the lines ran out.
struct ReadEnd {
    enum class Step { LookingForTable, LookingForBegin, InBody };
    bool failed = false;   // the source reported a read error; the lines read stay
    Step step = Step::LookingForTable;  // InBody: the last table has no END
    int number = 1;        // where reading stopped: the line after the last piece,
    std::size_t offset = 0;  // or the place of a Ctrl-Z within its line
};

// Reads every line of source, handing each to handler.
ReadEnd ReadTableLines(LineSource& source, ReaderHandler& handler);

// Reads the table file at path as CzoTableFile::Open(path, false, true) does (for
// reading only, keeping nobody out) and hands every line to handler. False, with the
// reason in failure, when the file cannot be opened or reading it failed; opened, when
// given, tells which.
bool ReadTableFile(const char* path, ReaderHandler& handler, std::string& failure, bool* opened = nullptr);

}  // namespace kovra::detail

#endif
