#include "table_scan.h"

#include <set>

#include "cli.h"
#include "progress.h"
#include "suggest.h"

namespace kovra_tool {

namespace {

enum class State { LookingForTable, LookingForBegin, InBody };

constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

// Splits a trimmed row text as the library's row splitting does, keeping the place of
// every field and reporting what the splitting drops.
void ScanRow(const ReaderLine& piece, const std::string& table, int row, RowPlace& place,
             std::vector<Finding>& findings)
{
    const std::string& text = piece.trimmed;
    const std::size_t base = piece.offset + piece.trimOffset;
    auto finding = [&](std::size_t at, int field, const std::string& message, const char* check) {
        findings.push_back({piece.number, base + at, table, row, field, message, check});
    };
    std::size_t p = 0;
    while (p < text.size()) {
        const int field = static_cast<int>(place.fields.size()) + 1;
        std::size_t begin = p;
        std::size_t end = 0;
        std::size_t next = 0;
        std::size_t dropped = 0;
        if (text[p] == '"') {
            const std::size_t close = text.find('"', p + 1);
            if (close == std::string::npos) {
                if (field == 1) {
                    findings.push_back({piece.number, base + p, table, 0, 1,
                        "a quote that is never closed: the reader drops the whole row", "unclosed-quote"});
                    return;
                }
                finding(p, field,
                    "a quote that is never closed: the reader drops this field and the rest of the row",
                    "unclosed-quote");
                return;
            }
            begin = p + 1;
            end = close;
            next = close + 1;
            const std::size_t comma = text.find(',', next);
            const std::size_t stop = comma == std::string::npos ? text.size() : comma;
            if (!Trimmed(text.substr(next, stop - next)).empty()) {
                finding(next, field, "text after the closing quote is dropped up to the next comma",
                        "text-after-quote");
                dropped = base + next;
            }
        } else {
            const std::size_t comma = text.find(',', p);
            end = comma == std::string::npos ? text.size() : comma;
            next = end;
        }
        std::size_t lead = 0;
        const std::string content = Trimmed(text.substr(begin, end - begin), &lead);
        place.fields.push_back({base + begin + lead, base + begin + lead + content.size(),
                                text[p] == '"', dropped});
        p = text.find(',', next);
        if (p == std::string::npos) {
            break;
        }
        ++p;
        while (p < text.size() && IsWhiteSpace(text[p])) {
            ++p;
        }
    }
}

// The name on a TABLE line, as the reader takes it.
std::string TableName(const std::string& trimmedLine)
{
    std::string name = Trimmed(trimmedLine.substr(5));
    std::size_t first = name.find_first_not_of('"');
    if (first == std::string::npos) {
        return std::string();
    }
    std::size_t last = name.find_last_not_of('"');
    return name.substr(first, last - first + 1);
}

void ReportLineCuts(const SourceFile& source, std::vector<Finding>& findings)
{
    for (const PhysicalLine& line : source.lines) {
        if (line.text.size() > kReaderLineLength) {
            findings.push_back({line.number, kReaderLineLength, "", 0, 0,
                "the line is longer than 999 characters: the reader cuts it here and takes "
                "the rest as a further line", "long-line"});
        } else if (line.text.size() == kReaderLineLength && line.hasLineEnd) {
            findings.push_back({line.number, kReaderLineLength, "", 0, 0,
                "the line is exactly 999 characters long: the reader takes its line end as "
                "a further, empty line", "long-line"});
        }
    }
    for (const ReaderLine& piece : source.readerLines) {
        if (piece.cutAtNul) {
            findings.push_back({piece.number, piece.offset + piece.text.size(), "", 0, 0,
                "a NUL byte: the reader drops the rest of this line", "nul-byte"});
        }
    }
    if (source.textAfterCtrlZ) {
        findings.push_back({source.ctrlZLine, source.ctrlZOffset, "", 0, 0,
            "a Ctrl-Z byte ends the file for the reader: everything after it is not read", "ctrl-z"});
    }
}

// "kovra: ignore NAME..." after the "//" of a comment; false when the comment is another.
bool ReadIgnore(const std::string& comment, std::vector<std::string>& checks)
{
    const std::string text = Trimmed(comment.substr(2));
    const std::string keyword = "kovra: ignore";
    if (text.compare(0, keyword.size(), keyword) != 0 ||
        (text.size() > keyword.size() && !IsWhiteSpace(text[keyword.size()]))) {
        return false;
    }
    std::string name;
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
    return true;
}

// The line an ignore comment on line silences: the next one that is neither empty nor
// a comment; 0 when none follows.
int IgnoredLine(const SourceFile& source, int line)
{
    for (std::size_t i = static_cast<std::size_t>(line); i < source.lines.size(); ++i) {
        const std::string text = Trimmed(source.lines[i].text);
        if (!text.empty() && !StartsWithKeyword(text, "//")) {
            return source.lines[i].number;
        }
    }
    return 0;
}

void NoteIgnore(const SourceFile& source, const ReaderLine& piece, std::size_t column, TableScan& scan)
{
    TableScan::Ignore ignore;
    if (!ReadIgnore(piece.trimmed, ignore.checks)) {
        return;
    }
    std::vector<std::string> known;
    for (std::size_t i = 0; i < kCheckNameCount; ++i) {
        known.push_back(kCheckNames[i].name);
    }
    for (const std::string& name : ignore.checks) {
        if (!FindCheckName(name)) {
            scan.findings.push_back({piece.number, column, "", 0, 0, "\"" + name +
                "\" is not the name of a check, so the comment silences nothing" +
                DidYouMean(name, known), "unknown-ignore"});
        }
    }
    if (ignore.checks.empty()) {
        scan.findings.push_back({piece.number, column, "", 0, 0,
            "an ignore comment names the checks it silences: // kovra: ignore NAME", "unknown-ignore"});
    }
    ignore.line = IgnoredLine(source, piece.number);
    scan.ignores.push_back(ignore);
}

}  // namespace

const TablePlace* TableScan::Find(const std::string& name) const
{
    const auto found = byName.find(Folded(name));
    return found == byName.end() ? nullptr : &tables[found->second];
}

TableScan ScanTables(const SourceFile& source)
{
    TableScan scan;
    if (source.encoding == Encoding::Utf16) {
        scan.findings.push_back({0, 0, "", 0, 0, "the file is UTF-16 text (Notepad's \"Unicode\", a "
            "spreadsheet's \"Unicode text\"): the reader reads 8-bit text only, so it finds no "
            "tables here; save the file as UTF-8 or ANSI", "encoding"});
        return scan;
    }
    State state = State::LookingForTable;
    // Lines of a table the reader did not take up to its END, reported once at its start.
    bool inUnreadTable = false;
    // Inside a table whose END is missing: the lines up to the next END are its rows.
    bool absorbing = false;
    for (const ReaderLine& piece : source.readerLines) {
        ReportProgress("reading", static_cast<std::size_t>(piece.number), source.lines.size());
        const std::string& line = piece.trimmed;
        const std::size_t column = piece.offset + piece.trimOffset;
        auto finding = [&](const std::string& table, const std::string& message, const char* check) {
            scan.findings.push_back({piece.number, column, table, 0, 0, message, check});
        };
        const bool comment = StartsWithKeyword(line, "//");
        if (comment) {
            scan.comments.push_back({piece.number, column, "", 0, 0,
                "a comment: the library does not keep comments", ""});
            NoteIgnore(source, piece, column, scan);
        }
        if (piece.number == 1 && piece.offset == 0 && source.encoding == Encoding::Utf8Bom) {
            const std::string rest = Trimmed(line.substr(3));
            std::string message = "a UTF-8 byte-order mark: the reader takes its three bytes as text";
            if (StartsWithKeyword(rest, "TABLE")) {
                const std::string name = TableName(rest);
                message += ", so this line is no TABLE line and table " + name + " is not read up to its END";
                scan.lostTables.emplace_back(name, "the file begins with a UTF-8 byte-order mark, "
                    "so the reader does not see its first TABLE line");
                inUnreadTable = true;
            }
            finding("", message + "; save the file without it (kovra fmt --drop-bom)", "encoding");
            continue;
        }
        switch (state) {
        case State::LookingForTable:
            if (StartsWithKeyword(line, "TABLE")) {
                const std::string name = TableName(line);
                inUnreadTable = true;
                if (name.empty()) {
                    finding("", "a TABLE line without a name: the reader skips this table", "unnamed-table");
                } else if (const TablePlace* earlier = scan.Find(name)) {
                    finding(name, "the name is already used by the table on line " +
                        std::to_string(earlier->line) + ": the reader skips this table up to its END",
                        "duplicate-table");
                } else {
                    scan.byName[Folded(name)] = scan.tables.size();
                    scan.tables.push_back({name, piece.number, column, {}});
                    inUnreadTable = false;
                    state = State::LookingForBegin;
                }
            } else if (inUnreadTable) {
                inUnreadTable = !StartsWithKeyword(line, "END");
            } else if (!line.empty() && !comment) {
                finding("", "text outside a table: the reader passes over it", "unread-text");
            }
            break;
        case State::LookingForBegin:
            if (StartsWithKeyword(line, "BEGIN")) {
                state = State::InBody;
            } else if (StartsWithKeyword(line, "TABLE")) {
                finding(scan.tables.back().name, "a second TABLE line before BEGIN: the reader "
                    "does not create this table; the rows below go to table " + scan.tables.back().name,
                    "second-table-line");
            } else if (!line.empty() && !comment) {
                finding(scan.tables.back().name, "text between TABLE and BEGIN: the reader passes over it",
                        "unread-text");
            }
            break;
        case State::InBody: {
            TablePlace& table = scan.tables.back();
            if (comment) {
                break;
            }
            if (StartsWithKeyword(line, "END")) {
                state = State::LookingForTable;
                absorbing = false;
                if (!EqualFolded(line, "END")) {
                    finding(table.name, "this row begins with END, so the reader ends the table "
                        "here; the lines after it up to the next END are not read", "end-in-row");
                    inUnreadTable = true;
                }
                break;
            }
            if (!absorbing && StartsWithKeyword(line, "TABLE")) {
                const std::string name = TableName(line);
                finding(table.name, "no END before this TABLE line: the reader "
                    "takes it and the lines up to the next END as rows of " + table.name +
                    ", so there is no table " + name, "missing-end");
                scan.lostTables.emplace_back(name, "table " + table.name + " has no END, so line " +
                    std::to_string(piece.number) + " (TABLE " + name + ") is read as a rule of " + table.name);
                absorbing = true;
            }
            RowPlace row;
            row.line = piece.number;
            row.column = column;
            row.absorbed = absorbing;
            const int number = static_cast<int>(table.rows.size()) + 1;
            ScanRow(piece, table.name, number, row, scan.findings);
            // A row whose first field opens a quote that never closes is not a row at all.
            if (line.empty() || !row.fields.empty()) {
                table.rows.push_back(row);
            }
            break;
        }
        }
    }
    if (state == State::InBody && !absorbing) {
        const TablePlace& last = scan.tables.back();
        scan.findings.push_back({last.line, last.column, last.name, 0, 0,
            "the table has no END: the reader takes every line to the end of the file as its rows", "missing-end"});
    }
    ReportLineCuts(source, scan.findings);
    SortFindings(scan.findings);
    return scan;
}

void ApplyIgnores(const TableScan& scan, std::vector<Finding>& findings)
{
    std::set<int> absorbed;
    for (const TablePlace& table : scan.tables) {
        for (const RowPlace& row : table.rows) {
            if (row.absorbed) {
                absorbed.insert(row.line);
            }
        }
    }
    std::multimap<int, const TableScan::Ignore*> ignores;
    for (const TableScan::Ignore& ignore : scan.ignores) {
        ignores.emplace(ignore.line, &ignore);
    }
    std::vector<Finding> kept;
    for (const Finding& f : findings) {
        bool silenced = absorbed.count(f.line) != 0 && std::string(f.check) != "missing-end";
        const auto [first, last] = ignores.equal_range(f.line);
        for (auto it = first; it != last; ++it) {
            for (const std::string& check : it->second->checks) {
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
    for (const auto& [lost, reason] : scan.lostTables) {
        if (EqualFolded(lost, name)) {
            return reason;
        }
    }
    return std::string();
}

}  // namespace kovra_tool
