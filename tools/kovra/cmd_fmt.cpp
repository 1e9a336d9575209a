// kovra fmt: rewrites a table file in the layout the library writes, keeping comments.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "commands.h"
#include "findings.h"
#include "input_file.h"
#include "kovra/zo.h"
#include "native_path.h"
#include "progress.h"
#include "source_lines.h"
#include "table_scan.h"
#include "temporary_file.h"
#include "unified_diff.h"

namespace kovra_tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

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

// Writes the tables through the library into path; false when it cannot be created
// or the library refuses the content, with the library's reason in refusal.
bool WriteTables(const std::vector<TableText>& tables, const fs::path& path, std::string& refusal)
{
    CzoTableFile out;
    if (!out.Create(NameOfPath(path).c_str())) {
        return false;
    }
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
    const bool saved = out.Save();
    refusal = out.GetLastErrorText();
    out.Close(false);
    return saved;
}


// Whether a row line as it stands is one the library writes for these fields: its own
// line, or that line with empty fields after the last, as SaveDefault writes a rule
// without a condition ("\ttank.dwg, ").
bool WrittenSo(const PhysicalLine& source, std::string_view written)
{
    if (!source.hasLineEnd) {
        return false;
    }
    const std::string_view text = written.substr(0, written.size() - 2);  // without CR LF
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

// The file as the library writes its tables, with every comment line where it stands:
// before the table, row or END that follows it, or at the end of the file. The lines
// of the source that are already written so stay as they are.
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
            out += "\r\n";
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
                out += "\r\n";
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

struct Options {
    bool check = false;
    bool diff = false;
    bool force = false;
    bool dropBom = false;
};

void WriteToStandardOutput(const std::string& bytes)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the CR LF line ends as they are
#endif
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

int FormatFile(const std::string& name, const Options& options)
{
    InputFile input;
    if (!LoadInput(name, input)) {
        return kExitUsage;
    }
    ProgressScope progress(input.shown);
    const std::string& path = input.shown;
    const std::string original = input.bytes;
    if (options.dropBom && input.bytes.compare(0, 3, kUtf8Bom) == 0) {
        input.bytes.erase(0, 3);
        if (!input.UseCopy()) {
            return Fail(kExitUsage, path + ": cannot write a temporary copy without its byte-order mark");
        }
    }
    // Messages go to stderr when the formatted text goes to stdout.
    std::FILE* messages = input.isStandardInput && !options.check ? stderr : stdout;
    SourceFile source;
    TableScan scan;
    ScanFile(input.bytes, source, scan);
    if (source.encoding == Encoding::Utf16) {
        PrintFindings(path, source, scan.findings, messages);
        std::fprintf(messages, "%s: not rewritten: kovra reads and writes 8-bit text only\n", path.c_str());
        return kExitNo;
    }
    CzoTableFile in;
    if (!in.Open(input.libraryPath.c_str(), false, true)) {
        return Fail(kExitUsage, path + ": cannot be read");
    }
    const std::vector<TableText> tables = Contents(in);
    in.Close(false);

    std::error_code error;
    const fs::path target = input.isStandardInput ? PathOfName(input.libraryPath) : fs::canonical(PathOfName(path), error);
    if (error) {
        return Fail(kExitUsage, path + ": cannot be resolved");
    }
    TemporaryFile temporary(FreeNameBeside(target, "kovra-fmt"));
    std::string written;
    std::string refusal;
    CzoTableFile reread;
    const bool saved = WriteTables(tables, temporary.Path(), refusal);
    if (!saved && !refusal.empty()) {
        PrintFindings(path, source, Losses(scan), messages);
        std::fprintf(messages, "%s: %s: the library cannot save it: %s\n", path.c_str(),
                     options.check ? "would not be rewritten" : "not rewritten", refusal.c_str());
        return kExitNo;
    }
    if (!saved || !ReadWholeFile(NameOfPath(temporary.Path()), written) ||
        !reread.Open(NameOfPath(temporary.Path()).c_str(), false, true)) {
        return Fail(kExitUsage, path + ": cannot write a temporary file beside it");
    }
    const std::string difference = FirstDifference(tables, Contents(reread));
    reread.Close(false);

    std::vector<Finding> losses = Losses(scan);
    const bool commentsKept = SameTables(tables, scan, written);
    if (!commentsKept) {
        losses.insert(losses.end(), scan.comments.begin(), scan.comments.end());
        SortFindings(losses);
    }
    const std::string formatted = commentsKept ? Compose(written, tables, source, scan) : written;
    const bool refused = (!losses.empty() || !difference.empty()) && !options.force;
    if (formatted == original) {
        std::fprintf(messages, "%s: already formatted\n", path.c_str());
        if (input.isStandardInput && !options.check) {
            WriteToStandardOutput(formatted);
        }
        return kExitOk;
    }
    if (options.check && options.diff) {
        std::printf("%s", UnifiedDiff(original, formatted, path, path + " (formatted)").c_str());
    }
    if (refused) {
        PrintFindings(path, source, losses, messages);
        if (!difference.empty()) {
            std::fprintf(messages, "%s: would not read back as it is: %s (a table name with white space or "
                         "quotes at its ends, a field beginning with END or //, one holding a comma and "
                         "a quote, or a row over 999 characters)\n", path.c_str(), difference.c_str());
        }
        std::fprintf(messages, "%s: %s, since content would be lost; --force rewrites it anyway\n", path.c_str(),
                     options.check ? "would not be rewritten" : "not rewritten");
        return kExitNo;
    }
    if (options.check) {
        std::printf("%s: would be reformatted\n", path.c_str());
        return kExitNo;
    }
    if (input.isStandardInput) {
        WriteToStandardOutput(formatted);
        return kExitOk;
    }
    if (!WriteWholeFile(temporary.Path(), formatted)) {
        return Fail(kExitUsage, path + ": cannot write a temporary file beside it");
    }
    fs::permissions(temporary.Path(), fs::status(target, error).permissions(), error);
    fs::rename(temporary.Path(), target, error);
    if (error) {
        return Fail(kExitUsage, path + ": cannot replace the file: " + error.message());
    }
    temporary.Keep();
    std::printf("%s: reformatted\n", path.c_str());
    return kExitOk;
}

int RunFmt(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kFmtCommand, args, {"--check", "--diff", "--force", "--drop-bom"}, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional.empty()) {
        return UsageError(kFmtCommand, "needs a table file");
    }
    if (parsed.Has("--diff") && !parsed.Has("--check")) {
        return UsageError(kFmtCommand, "--diff goes with --check");
    }
    const Options options{parsed.Has("--check"), parsed.Has("--diff"), parsed.Has("--force"),
                          parsed.Has("--drop-bom")};
    int status = kExitOk;
    for (const std::string& name : parsed.positional) {
        status = std::max(status, FormatFile(name, options));
    }
    return status;
}

}  // namespace

const Command kFmtCommand = {
    "fmt",
    "kovra fmt [--check [--diff]] [--force] [--drop-bom] FILE...",
    "Rewrites each table file FILE in the layout the library writes: TABLE and the\n"
    "name, BEGIN, one row a line after a tab with \", \" between the fields, END and an\n"
    "empty line; CR LF line ends. Empty fields at the end of a row are left out, but a\n"
    "row written with them, as the library saves a rule without a condition, stays.\n"
    "Comment lines stay where they stand, before the table, row or END they precede.\n"
    "The file is written beside itself under a temporary name and then renamed over\n"
    "the old one, so an interrupted run leaves the old file whole. A file that is\n"
    "already formatted is not touched. FILE - reads standard input and writes the\n"
    "formatted text to standard output.\n\n"
    "FILE is not rewritten when that loses content: everything kovra check reports as\n"
    "passed over by the reader, and fields or names that would not read back as they\n"
    "are (the first one is named). Content the library refuses to save (a row that\n"
    "would outgrow the line limit) is never rewritten; the reason is named as kovra\n"
    "check names it.\n\n"
    "  --check     only report whether the file would change; it passes exactly when\n"
    "              fmt would leave the file as it is.\n"
    "  --diff      with --check, print the change as a unified diff.\n"
    "  --force     rewrite even when content would be lost.\n"
    "  --drop-bom  drop a UTF-8 byte-order mark at the start of the file.\n\n"
    "Exit status: 0 formatted or already so, 1 a file would change (--check) or\n"
    "content would be lost, 2 bad usage or a file that cannot be read or written.\n",
    RunFmt,
};

}  // namespace kovra_tool
