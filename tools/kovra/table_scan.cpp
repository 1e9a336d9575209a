#include "table_scan.h"

#include "cli.h"

namespace kovra_tool {

namespace {

enum class State { LookingForTable, LookingForBegin, InBody };

// Splits a trimmed row text as the library's row splitting does, keeping the place of
// every field and reporting what the splitting drops.
void ScanRow(const ReaderLine& piece, const std::string& table, int row, RowPlace& place,
             std::vector<Finding>& findings)
{
    const std::string& text = piece.trimmed;
    const std::size_t base = piece.offset + piece.trimOffset;
    auto finding = [&](std::size_t at, int field, const std::string& message) {
        findings.push_back({piece.number, base + at, table, row, field, message});
    };
    std::size_t p = 0;
    while (p < text.size()) {
        const int field = static_cast<int>(place.fields.size()) + 1;
        std::size_t begin = p;
        std::size_t end = 0;
        std::size_t next = 0;
        if (text[p] == '"') {
            const std::size_t close = text.find('"', p + 1);
            if (close == std::string::npos) {
                if (field == 1) {
                    findings.push_back({piece.number, base + p, table, 0, 1,
                        "a quote that is never closed: the reader drops the whole row"});
                    return;
                }
                finding(p, field,
                    "a quote that is never closed: the reader drops this field and the rest of the row");
                return;
            }
            begin = p + 1;
            end = close;
            next = close + 1;
            const std::size_t comma = text.find(',', next);
            const std::size_t stop = comma == std::string::npos ? text.size() : comma;
            if (!Trimmed(text.substr(next, stop - next)).empty()) {
                finding(next, field, "text after the closing quote is dropped up to the next comma");
            }
        } else {
            const std::size_t comma = text.find(',', p);
            end = comma == std::string::npos ? text.size() : comma;
            next = end;
        }
        std::size_t lead = 0;
        const std::string content = Trimmed(text.substr(begin, end - begin), &lead);
        place.fields.push_back({base + begin + lead, base + begin + lead + content.size()});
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
                "the rest as a further line"});
        } else if (line.text.size() == kReaderLineLength && line.hasLineEnd) {
            findings.push_back({line.number, kReaderLineLength, "", 0, 0,
                "the line is exactly 999 characters long: the reader takes its line end as "
                "a further, empty line"});
        }
    }
    for (const ReaderLine& piece : source.readerLines) {
        if (piece.cutAtNul) {
            findings.push_back({piece.number, piece.offset + piece.text.size(), "", 0, 0,
                "a NUL byte: the reader drops the rest of this line"});
        }
    }
    if (source.textAfterCtrlZ) {
        findings.push_back({source.ctrlZLine, source.ctrlZOffset, "", 0, 0,
            "a Ctrl-Z byte ends the file for the reader: everything after it is not read"});
    }
}

}  // namespace

const TablePlace* TableScan::Find(const std::string& name) const
{
    for (const TablePlace& table : tables) {
        if (EqualFolded(table.name, name)) {
            return &table;
        }
    }
    return nullptr;
}

TableScan ScanTables(const SourceFile& source)
{
    TableScan scan;
    State state = State::LookingForTable;
    // Lines of a table the reader did not take up to its END, reported once at its start.
    bool inUnreadTable = false;
    for (const ReaderLine& piece : source.readerLines) {
        const std::string& line = piece.trimmed;
        const std::size_t column = piece.offset + piece.trimOffset;
        auto finding = [&](const std::string& table, const std::string& message) {
            scan.findings.push_back({piece.number, column, table, 0, 0, message});
        };
        const bool comment = StartsWithKeyword(line, "//");
        if (comment) {
            scan.comments.push_back({piece.number, column, "", 0, 0,
                "a comment: the library does not keep comments"});
        }
        switch (state) {
        case State::LookingForTable:
            if (StartsWithKeyword(line, "TABLE")) {
                const std::string name = TableName(line);
                inUnreadTable = true;
                if (name.empty()) {
                    finding("", "a TABLE line without a name: the reader skips this table");
                } else if (const TablePlace* earlier = scan.Find(name)) {
                    finding(name, "the name is already used by the table on line " +
                        std::to_string(earlier->line) + ": the reader skips this table up to its END");
                } else {
                    scan.tables.push_back({name, piece.number, column, {}});
                    inUnreadTable = false;
                    state = State::LookingForBegin;
                }
            } else if (inUnreadTable) {
                inUnreadTable = !StartsWithKeyword(line, "END");
            } else if (!line.empty() && !comment) {
                finding("", "text outside a table: the reader passes over it");
            }
            break;
        case State::LookingForBegin:
            if (StartsWithKeyword(line, "BEGIN")) {
                state = State::InBody;
            } else if (StartsWithKeyword(line, "TABLE")) {
                finding(scan.tables.back().name, "a second TABLE line before BEGIN: the reader "
                    "does not create this table; the rows below go to table " + scan.tables.back().name);
            } else if (!line.empty() && !comment) {
                finding(scan.tables.back().name, "text between TABLE and BEGIN: the reader passes over it");
            }
            break;
        case State::InBody: {
            TablePlace& table = scan.tables.back();
            if (comment) {
                break;
            }
            if (StartsWithKeyword(line, "END")) {
                state = State::LookingForTable;
                if (!EqualFolded(line, "END")) {
                    finding(table.name, "this row begins with END, so the reader ends the table "
                        "here; the lines after it up to the next END are not read");
                    inUnreadTable = true;
                }
                break;
            }
            RowPlace row;
            row.line = piece.number;
            row.column = column;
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
    ReportLineCuts(source, scan.findings);
    SortFindings(scan.findings);
    return scan;
}

}  // namespace kovra_tool
