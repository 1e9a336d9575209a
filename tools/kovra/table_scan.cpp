/*
 * Runs the library's own table reader over a file's bytes and records what the reader made of each
 * line: where tables, rows and fields stand, and findings where text is lost or misread. ScanFile
 * drives it: the handler gets one call per reader line, and Finish then adds what can only be
 * known once the lines have run out. The handler carries state between lines, so the results
 * depend on file order. ApplyIgnores later drops findings by line number, using the rows, cut
 * lines and ignore comments gathered here, and WhyNoTable looks up why a table went missing.
 */
#include "table_scan.h"

#include <set>

#include "cli.h"
#include "foundation/trim.h"
#include "platform/text_line.h"
#include "progress.h"
#include "suggest.h"
#include "tables/row_reader.h"
#include "utf8_text.h"

namespace kovra_tool {

namespace {

// The name on a TABLE line that the reader takes as a row, as it would be read.
std::string TableName(const std::string& trimmedLine)
{
    // Skips the five letters of the keyword, so the caller must first have checked that the line
    // starts with TABLE. White space is trimmed before the quotes: TABLE "Doors" gives Doors.
    return std::string(kovra::detail::TrimmedChar(kovra::detail::TrimmedWhiteSpace(
        std::string_view(trimmedLine).substr(5)), '"'));
}

// "kovra: ignore NAME..." after the "//" of a comment; false when the comment is another.
bool ReadIgnore(const std::string& comment, std::vector<std::string>& checks)
{
    const std::string text = Trimmed(comment.substr(2));
    const std::string keyword = "kovra: ignore";
    // The keyword must match in case and end at white space or at the end of the comment, so
    // "kovra: ignored" is an ordinary comment.
    if (text.compare(0, keyword.size(), keyword) != 0 ||
        (text.size() > keyword.size() && !IsWhiteSpace(text[keyword.size()]))) {
        return false;
    }
    std::string name;
    // Runs one step past the end, where a made-up space closes the last name. Commas and white
    // space both separate, and the empty names between them are skipped: "a, b" gives a and b.
    for (std::size_t i = keyword.size(); i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (IsWhiteSpace(c) || c == ',') {
            if (!name.empty()) {
                checks.push_back(name);
            }
            name.clear();
        } else {
            name += c;
        }
    }
    // True even when no name follows the keyword; NoteIgnore reports that case.
    return true;
}

// Follows the library's reader through the file, line by line.
class ScanHandler final : public kovra::detail::ReaderHandler {
    using ReaderLine = kovra::detail::ReaderLine;
    using LineKind = kovra::detail::LineKind;

public:
    ScanHandler(SourceFile& source, TableScan& scan, std::size_t size)
        : m_source(source), m_scan(scan), m_size(size)
    {
    }

    // Checks the name against the tables OnTableLine has recorded so far, with case folded, so
    // DOORS after Doors counts as taken.
    bool StartTable(std::string_view name) override { return !m_scan.Find(std::string(name)); }

    void Line(const ReaderLine& line) override
    {
        m_read += line.raw.size() + (line.lineEnd ? 1 : 0);
        ReportProgress("reading", m_read, m_size);
        // Must run before the early returns below: comments and the byte-order-mark line also need
        // their physical line, because ReportCutLines finds lines by their number.
        AddToPhysicalLine(line);
        const std::string trimmed(line.trimmed);
        const std::size_t column = line.Column(line.trimmed);
        // Places a finding at the first visible character of the line. The two zeros are the row
        // and field numbers, for a finding that belongs to no row.
        auto finding = [&](const std::string& table, const std::string& message, const char* check) {
            m_scan.findings.push_back({line.number, column, table, 0, 0, message, check});
        };
        if (line.cutAtNul) {
            m_scan.findings.push_back({line.number, line.offset + line.raw.find('\0'), "", 0, 0,
                "a NUL byte: the reader drops the rest of this line", "nul-byte"});
        }
        if (line.kind == LineKind::Comment) {
            // Kept in a list apart from the findings and with an empty check name, so that
            // comments can be told of without counting as a fault in the table.
            m_scan.comments.push_back({line.number, column, "", 0, 0,
                "a comment: the library does not keep comments", ""});
            NoteIgnore(trimmed, line.number, column);
            return;
        }
        if (!trimmed.empty()) {
            for (std::size_t i : m_pendingIgnores) {
                m_scan.ignores[i].line = line.number;
            }
            m_pendingIgnores.clear();
        }
        if (line.number == 1 && line.offset == 0 && m_source.encoding == Encoding::Utf8Bom) {
            const std::string rest = Trimmed(trimmed.substr(3));
            std::string message = "a UTF-8 byte-order mark: the reader takes its three bytes as text";
            if (StartsWithKeyword(rest, "TABLE")) {
                const std::string name = TableName(rest);
                message += ", so this line is no TABLE line and table " + name + " is not read up to its END";
                // Remembered so that WhyNoTable can explain the missing table when something else
                // refers to it.
                m_scan.lostTables.emplace_back(name, "the file begins with a UTF-8 byte-order mark, "
                    "so the reader does not see its first TABLE line");
                m_inUnreadTable = true;
            }
            finding("", message + "; save the file without it (kovra fmt --drop-bom)", "encoding");
            m_scan.findings.back().column = 0;
            // An edit gives the line, the column, the text to take out and the text to put in;
            // here three bytes go and nothing replaces them.
            m_scan.findings.back().fixes.push_back({"drop the byte-order mark", {{1, 0, "\xEF\xBB\xBF", ""}}});
            return;
        }
        switch (line.kind) {
        case LineKind::Table:
            OnTableLine(line, finding);
            break;
        case LineKind::Outside:
            if (m_inUnreadTable) {
                // The lines of a table already reported as unread raise no finding of their own.
                // The line beginning with END is passed over too, and reporting resumes after it.
                m_inUnreadTable = !StartsWithKeyword(trimmed, "END");
            } else if (!trimmed.empty()) {
                finding("", "text outside a table: the reader passes over it", "unread-text");
            }
            break;
        case LineKind::BeforeBegin:
            if (!trimmed.empty()) {
                finding(m_scan.tables.back().name, "text between TABLE and BEGIN: the reader passes over it",
                        "unread-text");
            }
            break;
        case LineKind::End:
            m_absorbing = false;
            m_scan.tables.back().endLine = line.number;
            // The reader ends a table at any line that begins with END, so a row such as Endplate,
            // 12 ends it too. The first field up to the comma is Endplate, and the fix puts it in
            // double quotes.
            if (!EqualFolded(trimmed, "END")) {
                const std::string first = Trimmed(trimmed.substr(0, trimmed.find(',')));
                finding(m_scan.tables.back().name, "this row begins with END, so the reader ends the table "
                    "here; the lines after it up to the next END are not read; write the first field in "
                    "double quotes: \"" + first + "\"", "end-in-row");
                // No fix is offered when the field already holds a quote, since wrapping it would
                // put quotes inside quotes.
                if (first.find('"') == std::string::npos) {
                    m_scan.findings.back().fixes.push_back(
                        ReplaceFix(line.number, column, first, "\"" + first + "\""));
                }
                // The rest of the rows now lie outside any table; this keeps them from each being
                // reported as unread text.
                m_inUnreadTable = true;
            }
            break;
        case LineKind::Row:
        // Dropped rows go the same way as kept ones, because a TABLE line swallowed by an unended
        // table may have an unclosed quote as well.
        case LineKind::DroppedRow:
            OnRow(line, trimmed, column, finding);
            break;
        case LineKind::Begin:
            m_scan.tables.back().beginLine = line.number;
            break;
        case LineKind::Comment:
            break;
        }
    }

    // What the reader left when the lines ran out.
    void Finish(const kovra::detail::ReadEnd& end, std::string_view unread)
    {
        ReportCutLines();
        // When the table is absorbing another, the missing-end finding has already told of the
        // lost END, at a more useful place.
        if (end.step == kovra::detail::ReadEnd::Step::InBody && !m_absorbing) {
            const TablePlace& last = m_scan.tables.back();
            m_scan.findings.push_back({last.line, last.column, last.name, 0, 0,
                "the table has no END: the reader takes every line to the end of the file as its rows",
                "unended-table"});
        }
        // Unread text starts with the Ctrl-Z itself, which is why the search below starts at its
        // second byte. White space alone after it raises no finding.
        if (!unread.empty()) {
            // A Ctrl-Z at the start of a line ends the file before that line is read;
            // the line is still where the finding points.
            if (m_source.lines.empty() || m_source.lines.back().number < end.number) {
                m_source.lines.push_back({end.number, std::string(), false});
            }
            m_source.ctrlZLine = end.number;
            m_source.ctrlZOffset = end.offset;
            for (char c : unread.substr(1)) {
                m_source.textAfterCtrlZ = m_source.textAfterCtrlZ || !IsWhiteSpace(c);
            }
        }
        if (m_source.textAfterCtrlZ) {
            m_scan.findings.push_back({end.number, end.offset, "", 0, 0,
                "a Ctrl-Z byte ends the file for the reader: everything after it is not read", "ctrl-z"});
        }
    }

private:
    // The reader cuts a line after 999 characters and takes the rest as further lines.
    void AddToPhysicalLine(const ReaderLine& line)
    {
        // Offset 0 starts a new physical line; a later piece is joined to the line last added,
        // which is therefore sure to exist.
        if (line.offset == 0) {
            m_source.lines.push_back({line.number, std::string(line.raw), line.lineEnd});
            return;
        }
        PhysicalLine& physical = m_source.lines.back();
        physical.text.append(line.raw.data(), line.raw.size());
        physical.hasLineEnd = line.lineEnd;
        // Only the second piece starts at exactly 999, so a line is noted once however many pieces
        // it has: 2,500 characters come as pieces at 0, 999 and 1998.
        if (line.offset != kovra::platform::kMaxLineLength) {
            return;
        }
        m_scan.cutLines.push_back(line.number);
    }

    // One finding a line the reader cut, with its length, once the whole line is known.
    void ReportCutLines()
    {
        std::vector<int> longer;
        for (int number : m_scan.cutLines) {
            // Line numbers start at 1 and each has one entry in order, so number - 1 is the index.
            const std::size_t length = m_source.lines[static_cast<std::size_t>(number - 1)].text.size();
            const std::size_t at = kovra::platform::kMaxLineLength;
            if (length == at) {
                m_scan.findings.push_back({number, at, "", 0, 0, "the line is exactly 999 characters long: the "
                    "reader takes its line end as a further, empty line", "long-line"});
            } else {
                m_scan.findings.push_back({number, at, "", 0, 0, "a line of " + std::to_string(length) +
                    " characters: the reader cuts it after 999 and takes the rest as further lines; split the "
                    "row or shorten it", "long-line"});
                // Only lines really longer than the limit stay in cutLines. A line of exactly 999
                // characters reaches the reader whole, so ApplyIgnores must not silence its other
                // findings.
                longer.push_back(number);
            }
        }
        m_scan.cutLines.swap(longer);
    }

    template <typename Finding>
    void OnTableLine(const ReaderLine& line, Finding& finding)
    {
        const std::string name(line.name);
        switch (line.start) {
        case kovra::detail::TableStart::Started:
            // The size before the push is the index of the entry added next. An index stays good
            // when the vector grows, where a pointer would not.
            m_scan.byName[Folded(name)] = m_scan.tables.size();
            m_scan.tables.push_back({name, line.number, line.Column(line.trimmed), {}});
            m_inUnreadTable = false;
            break;
        case kovra::detail::TableStart::NoName:
            finding("", "a TABLE line without a name: the reader skips this table", "unnamed-table");
            m_inUnreadTable = true;
            break;
        case kovra::detail::TableStart::Duplicate:
            // Find cannot return null here, as the reader refuses a name as a duplicate on the
            // answer of StartTable, which makes the same lookup.
            finding(name, "the name is already used by the table on line " +
                std::to_string(m_scan.Find(name)->line) + ": the reader skips this table up to its END",
                "duplicate-table");
            m_inUnreadTable = true;
            break;
        case kovra::detail::TableStart::WaitingForBegin:
            // m_inUnreadTable stays unset, since the rows that follow are read, into the table
            // still waiting for its BEGIN.
            finding(m_scan.tables.back().name, "a second TABLE line before BEGIN: the reader does not create "
                "this table; the rows below go to table " + m_scan.tables.back().name, "second-table-line");
            break;
        }
    }

    template <typename Finding>
    void OnRow(const ReaderLine& line, const std::string& trimmed, std::size_t column, Finding& finding)
    {
        TablePlace& table = m_scan.tables.back();
        // Only the first swallowed TABLE line is reported; further ones before the next END follow
        // from the same mistake.
        if (!m_absorbing && StartsWithKeyword(trimmed, "TABLE")) {
            const std::string name = TableName(trimmed);
            finding(table.name, "no END before this TABLE line: the reader takes it and the lines up to the "
                "next END as rows of " + table.name + ", so there is no table " + name + "; add END before this line",
                "missing-end");
            // Column 0 with no text to take out makes this a pure insertion ahead of the TABLE
            // line.
            m_scan.findings.back().fixes.push_back({"add END before this line", {{line.number, 0, "", "END\n\n"}}});
            m_scan.lostTables.emplace_back(name, "table " + table.name + " has no END, so line " +
                std::to_string(line.number) + " (TABLE " + name + ") is read as a rule of " + table.name);
            m_absorbing = true;
        }
        // Counts kept rows only. If the third row is dropped, the fourth becomes number 3, so a
        // dropped row is reported with row 0.
        const int number = static_cast<int>(table.rows.size()) + 1;
        if (line.kind == LineKind::DroppedRow) {
            m_scan.findings.push_back({line.number, line.Column(line.unclosedQuote), table.name, 0, 1,
                "a quote that is never closed: the reader drops the whole row", "unclosed-quote"});
            return;
        }
        RowPlace row;
        row.line = line.number;
        row.column = column;
        // Set after the test above, so the swallowed TABLE line is itself marked as absorbed.
        row.absorbed = m_absorbing;
        for (std::size_t i = 0; i < line.fieldCount; ++i) {
            const kovra::detail::RowField& field = line.fields[i];
            FieldPlace place;
            place.begin = line.Column(field.text);
            // One past the last character, so an empty field has begin equal to end.
            place.end = place.begin + field.text.size();
            place.quoted = field.quoted;
            // White space between a closing quote and the comma loses nothing; only other text,
            // like the x in "a"x,b, is reported.
            if (!kovra::detail::TrimmedWhiteSpace(field.passedOver).empty()) {
                place.dropped = line.Column(field.passedOver);
                m_scan.findings.push_back({line.number, place.dropped, table.name, number,
                    static_cast<int>(i) + 1, "text after the closing quote is dropped up to the next comma",
                    "text-after-quote"});
            }
            row.fields.push_back(place);
        }
        if (!line.unclosedQuote.empty()) {
            // The broken field is not among the fields delivered, hence the + 1: for a,b,"c two
            // fields arrive and the finding names field 3.
            m_scan.findings.push_back({line.number, line.Column(line.unclosedQuote), table.name, number,
                static_cast<int>(line.fieldCount) + 1,
                "a quote that is never closed: the reader drops this field and the rest of the row",
                "unclosed-quote"});
        }
        table.rows.push_back(std::move(row));
    }

    void NoteIgnore(const std::string& comment, int number, std::size_t column)
    {
        TableScan::Ignore ignore;
        if (!ReadIgnore(comment, ignore.checks)) {
            return;
        }
        std::vector<std::string> known;
        for (std::size_t i = 0; i < kCheckNameCount; ++i) {
            known.push_back(kCheckNames[i].name);
        }
        for (const std::string& name : ignore.checks) {
            // A wrong name is reported but stays in the list, where it matches no finding; the
            // other names in the comment still work.
            if (!FindCheckName(name)) {
                m_scan.findings.push_back({number, column, "", 0, 0, "\"" + name +
                    "\" is not the name of a check, so the comment silences nothing" +
                    DidYouMean(name, known), "unknown-ignore"});
            }
        }
        if (ignore.checks.empty()) {
            m_scan.findings.push_back({number, column, "", 0, 0,
                "an ignore comment names the checks it silences: // kovra: ignore NAME", "unknown-ignore"});
        }
        // Takes the index before the push below, so it points at the new entry. Line fills in the
        // target line once it comes.
        m_pendingIgnores.push_back(m_scan.ignores.size());
        m_scan.ignores.push_back(ignore);
    }

    SourceFile& m_source;
    TableScan& m_scan;
    std::size_t m_size;      // of the file, and how much of it has been read, for progress
    std::size_t m_read = 0;
    // Lines of a table the reader did not take up to its END, reported once at its start.
    bool m_inUnreadTable = false;
    // Inside a table whose END is missing: the lines up to the next END are its rows.
    bool m_absorbing = false;
    // Ignore comments still waiting for the line they silence.
    std::vector<std::size_t> m_pendingIgnores;
};

}  // namespace

const TablePlace* TableScan::Find(const std::string& name) const
{
    // The pointer leads into the tables vector, so it must not be kept across the adding of
    // another table.
    const auto found = byName.find(Folded(name));
    return found == byName.end() ? nullptr : &tables[found->second];
}

void ScanFile(const std::string& bytes, SourceFile& source, TableScan& scan)
{
    source.encoding = DetectEncoding(bytes);
    source.utf8 = IsUtf8(bytes);
    if (source.encoding == Encoding::Utf16) {
        scan.findings.push_back({0, 0, "", 0, 0, "the file is UTF-16 text (Notepad's \"Unicode\", a "
            "spreadsheet's \"Unicode text\"): the reader reads 8-bit text only, so it finds no "
            "tables here; save the file as UTF-8 or ANSI", "encoding"});
        return;
    }
    ScanHandler handler(source, scan, bytes.size());
    kovra::detail::BufferLines lines(bytes);
    const kovra::detail::ReadEnd end = kovra::detail::ReadTableLines(lines, handler);
    handler.Finish(end, lines.Unread());
    // Finish adds findings for earlier lines, such as cut ones, after those of later lines, so the
    // order has to be restored.
    SortFindings(scan.findings);
}

void ApplyIgnores(const TableScan& scan, std::vector<Finding>& findings)
{
    // Rows swallowed for want of an END are really another table's lines; what is found in them as
    // rows would mislead, so only the missing-end finding is kept there.
    std::set<int> absorbed;
    for (const TablePlace& table : scan.tables) {
        for (const RowPlace& row : table.rows) {
            if (row.absorbed) {
                absorbed.insert(row.line);
            }
        }
    }
    // Several ignore comments can stand above one line, so a line may have more than one entry.
    // The pointers lead into scan, which does not change here.
    std::multimap<int, const TableScan::Ignore*> ignores;
    for (const TableScan::Ignore& ignore : scan.ignores) {
        ignores.emplace(ignore.line, &ignore);
    }
    // What the reader makes of the pieces of a cut line follows from the cut alone.
    const std::set<int> cut(scan.cutLines.begin(), scan.cutLines.end());
    std::vector<Finding> kept;
    for (const Finding& f : findings) {
        bool silenced = absorbed.count(f.line) != 0 && std::string(f.check) != "missing-end";
        silenced = silenced || (cut.count(f.line) != 0 && std::string(f.check) != "long-line");
        const auto [first, last] = ignores.equal_range(f.line);
        for (auto it = first; it != last; ++it) {
            for (const std::string& check : it->second->checks) {
                // The name must match the check exactly, case included. An ignore comment can also
                // silence missing-end and long-line, which the two tests above let through.
                silenced = silenced || check == f.check;
            }
        }
        if (!silenced) {
            kept.push_back(f);
        }
    }
    findings.swap(kept);
}

std::string WhyNoTable(const TableScan& scan, const std::string& name)
{
    // Names compare with case folded and the first reason recorded wins. An empty result means the
    // scan did not see such a table being lost.
    for (const auto& [lost, reason] : scan.lostTables) {
        if (EqualFolded(lost, name)) {
            return reason;
        }
    }
    return std::string();
}

}  // namespace kovra_tool
