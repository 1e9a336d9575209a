#include "formatting.h"

#include <algorithm>

#include "kovra/zo.h"
#include "progress.h"
#include "tables/table_file_access.h"
#include "unified_diff.h"

namespace kovra_tool {

namespace {

using kovra::detail::TableFileAccess;

// A table's content as text. Empty fields at the end of a row are left out: the
// library would write them as a trailing ", " that reads back as nothing.
struct TableText {
    std::string name;
    std::vector<std::vector<std::string>> rows;
};

std::vector<TableText> Contents(const CzoTableFile& file)
{
    std::vector<TableText> tables;
    for (int i = 0; i < file.GetTableCount(); ++i) {
        const CzoTable* table = file.GetTable(i);
        TableText text{table->GetName(), {}};
        // Asked once a table: no row has more fields than this.
        const int columns = table->GetColCount();
        for (int r = 1; r <= table->GetRowCount(); ++r) {
            ReportProgress("reading", static_cast<std::size_t>(r), static_cast<std::size_t>(table->GetRowCount()));
            std::vector<std::string> row;
            for (int c = 1; c <= columns; ++c) {
                const char* field = table->GetField(r, c);
                row.push_back(field ? field : "");
            }
            while (!row.empty() && row.back().empty()) {
                row.pop_back();
            }
            text.rows.push_back(std::move(row));
        }
        tables.push_back(std::move(text));
    }
    return tables;
}

// Where the rewritten tables would read back otherwise than they are, so the message
// can point at it; empty when they read back the same.
std::string FirstDifference(const std::vector<TableText>& written, const std::vector<TableText>& readBack)
{
    for (std::size_t t = 0; t < written.size(); ++t) {
        const TableText& a = written[t];
        if (t >= readBack.size()) {
            return "table " + a.name + " would not be read back";
        }
        const TableText& b = readBack[t];
        if (a.name != b.name) {
            return "the table name \"" + a.name + "\" would read back as \"" + b.name + "\"";
        }
        for (std::size_t r = 0; r < a.rows.size(); ++r) {
            const std::string place = "table " + a.name + ", row " + std::to_string(r + 1);
            if (r >= b.rows.size()) {
                return place + " and the rows after it would be lost";
            }
            for (std::size_t c = 0; c < std::max(a.rows[r].size(), b.rows[r].size()); ++c) {
                const std::string was = c < a.rows[r].size() ? a.rows[r][c] : std::string();
                const std::string is = c < b.rows[r].size() ? b.rows[r][c] : std::string();
                if (was != is) {
                    return place + ", column " + std::to_string(c + 1) + ": \"" + was +
                           "\" would read back as \"" + is + "\"";
                }
            }
        }
        if (b.rows.size() > a.rows.size()) {
            return "table " + a.name + " would read back with more rows";
        }
    }
    return readBack.size() > written.size() ? "the file would read back with more tables" : std::string();
}

// A list of the tables as text, for the library to write.
void FillTables(const std::vector<TableText>& tables, CzoTableFile& out)
{
    for (const TableText& text : tables) {
        CzoTable* table = out.AddTableTail(text.name.c_str());
        for (std::size_t r = 0; table && r < text.rows.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            if (text.rows[r].empty()) {
                table->AddRows(1);
            }
            for (std::size_t c = 0; c < text.rows[r].size(); ++c) {
                table->SetField(row, static_cast<int>(c) + 1, text.rows[r][c].c_str());
            }
        }
    }
}

// Whether a row line as it stands is one the library writes for these fields: its own
// line, or that line with empty fields after the last, as SaveDefault writes a rule
// without a condition ("\ttank.dwg, ").
bool WrittenSo(const PhysicalLine& source, std::string_view written)
{
    if (!source.hasLineEnd) {
        return false;
    }
    const std::string_view text = written.substr(0, written.size() - 1);  // without its LF
    std::string_view line = source.text;
    if (line.size() < text.size() || line.substr(0, text.size()) != text) {
        return false;
    }
    for (line.remove_prefix(text.size()); !line.empty(); line.remove_prefix(2)) {
        if (line.substr(0, 2) != ", ") {
            return false;
        }
    }
    return true;
}

// The file as the library writes its tables (LF line ends), with every comment line
// where it stands: before the table, row or END that follows it, or at the end of the
// file. The lines of the source that are already written so stay as they are.
std::string Compose(const std::string& written, const std::vector<TableText>& tables, const SourceFile& source,
                    const TableScan& scan)
{
    const std::vector<std::string_view> lines = SplitKeepingEnds(written);
    std::string out;
    out.reserve(written.size());
    std::size_t comment = 0;
    auto commentsBefore = [&](int line) {
        while (comment < scan.comments.size() && (line == 0 || scan.comments[comment].line < line)) {
            const std::size_t index = static_cast<std::size_t>(scan.comments[comment].line - 1);
            out += source.lines[index].text;
            out += '\n';
            ++comment;
        }
    };
    std::size_t next = 0;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const TablePlace& place = scan.tables[t];
        commentsBefore(place.line);
        out.append(lines[next++]);                                  // TABLE
        // Without a BEGIN the table is the file's last: every comment left follows its TABLE.
        commentsBefore(place.beginLine);
        out.append(lines[next++]);                                  // BEGIN
        for (std::size_t r = 0; r < tables[t].rows.size(); ++r) {
            const RowPlace& row = place.rows[r];
            commentsBefore(row.line);
            const std::string_view line = lines[next++];
            const PhysicalLine& stands = source.lines[static_cast<std::size_t>(row.line - 1)];
            if (WrittenSo(stands, line)) {
                out += stands.text;
                out += '\n';
            } else {
                out.append(line);
            }
        }
        commentsBefore(place.endLine);  // without an END, as without a BEGIN: all that is left
        out.append(lines[next++]);                                  // END
        out.append(lines[next++]);                                  // the empty line after it
    }
    commentsBefore(0);
    return out;
}

// Whether the scan lines up with the tables the library read and wrote, row for row and
// a line a row, so that comments can be put back beside the rows they stood by.
bool SameTables(const std::vector<TableText>& tables, const TableScan& scan, const std::string& written)
{
    if (tables.size() != scan.tables.size()) {
        return false;
    }
    std::size_t lines = 0;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (tables[t].rows.size() != scan.tables[t].rows.size()) {
            return false;
        }
        lines += tables[t].rows.size() + 4;  // TABLE, BEGIN, the rows, END, an empty line
    }
    return static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')) == lines &&
           (written.empty() || written.back() == '\n');
}

// What reading the file loses: what the reader passes over. fmt writes the END a last
// table lacks, and an ignore comment naming no check is still a comment.
std::vector<Finding> Losses(const TableScan& scan)
{
    std::vector<Finding> losses;
    for (const Finding& f : scan.findings) {
        const std::string check = f.check;
        if (check != "unended-table" && check != "unknown-ignore") {
            losses.push_back(f);
        }
    }
    return losses;
}

// Whether the file has line ends and every one of them is LF alone.
bool EndsLinesWithLf(const std::string& bytes)
{
    const std::size_t lf = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    return lf > 0 && bytes.find("\r\n") == std::string::npos;
}

std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

}  // namespace

Formatted Format(const std::string& bytes, LineEnds ends)
{
    Formatted result;
    ScanFile(bytes, result.source, result.scan);
    result.utf16 = result.source.encoding == Encoding::Utf16;
    if (result.utf16) {
        result.losses = result.scan.findings;
        return result;
    }
    CzoTableFile read;
    TableFileAccess::ReadText(read, bytes);
    const std::vector<TableText> tables = Contents(read);
    CzoTableFile trimmed;
    FillTables(tables, trimmed);
    std::string written;
    if (!TableFileAccess::RenderText(trimmed, written)) {
        result.refusal = trimmed.GetLastErrorText();
        result.losses = Losses(result.scan);
        return result;
    }
    CzoTableFile reread;
    TableFileAccess::ReadText(reread, written);
    result.difference = FirstDifference(tables, Contents(reread));
    result.losses = Losses(result.scan);
    if (SameTables(tables, result.scan, written)) {
        result.text = Compose(written, tables, result.source, result.scan);
    } else {
        // Comments cannot be put back beside their rows: they would be lost.
        result.text = written;
        result.losses.insert(result.losses.end(), result.scan.comments.begin(), result.scan.comments.end());
        SortFindings(result.losses);
    }
    bool lf = ends == LineEnds::Lf || (ends == LineEnds::Keep && EndsLinesWithLf(bytes));
    // A line that ends in a carriage return (the last, without a line end) would lose it
    // to a following LF, which reads as CR LF; CR LF line ends keep it.
    if (lf && result.text.find("\r\n") != std::string::npos) {
        if (ends == LineEnds::Lf) {
            result.difference = "a line that ends in a carriage return would lose it with LF line ends";
        }
        lf = false;
    }
    if (!lf) {
        result.text = WithCrLf(result.text);
    }
    return result;
}

bool ReplaceFile(const std::string& path, const std::string& expected, const std::string& text,
                 std::string& failure)
{
    // Held as the library holds a file it saves: other writers are kept out from here on.
    CzoTableFile held;
    if (!held.Open(path.c_str(), true, false)) {
        failure = held.GetLastErrorText();
        return false;
    }
    std::string now;
    if (!ReadWholeFile(path, now) || now != expected) {
        failure = "the file changed while it was being formatted";
        return false;
    }
    if (!TableFileAccess::ReplaceText(held, text, true)) {
        failure = held.GetLastErrorText();
        return false;
    }
    return true;
}

}  // namespace kovra_tool
