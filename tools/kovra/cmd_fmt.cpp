// kovra fmt: rewrites a table file in the layout the library writes.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "findings.h"
#include "kovra/zo.h"
#include "source_lines.h"
#include "table_scan.h"

namespace kovra_tool {

namespace {

namespace fs = std::filesystem;

// A table's content as text. Empty fields at the end of a row are left out: the
// library would write them as a trailing ", " that reads back as nothing, so keeping
// them would make a second run change the file again.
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
        for (int r = 1; r <= table->GetRowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 1; c <= table->GetColCount(); ++c) {
                const char* field = table->GetField(r, c);
                row.push_back(field ? field : "");
            }
            while (!row.empty() && row.back().empty()) {
                row.pop_back();
            }
            text.rows.push_back(row);
        }
        tables.push_back(text);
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

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : m_path(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!m_kept) {
            std::error_code ignored;
            fs::remove(m_path, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& Path() const { return m_path; }
    void Keep() { m_kept = true; }

private:
    fs::path m_path;
    bool m_kept = false;
};

// A name beside target that no file has yet.
fs::path FreeNameBeside(const fs::path& target)
{
    for (int n = 0;; ++n) {
        fs::path candidate = target;
        candidate += ".kovra-fmt-" + std::to_string(n) + ".tmp";
        std::error_code error;
        if (!fs::exists(candidate, error) && !error) {
            return candidate;
        }
    }
}

// Writes the tables through the library into path; false when it cannot be created
// or the library refuses the content, with the library's reason in refusal.
bool WriteTables(const std::vector<TableText>& tables, const fs::path& path, std::string& refusal)
{
    CzoTableFile out;
    if (!out.Create(path.string().c_str())) {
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

// What reading the file loses: the lines the reader passes over, and comments.
std::vector<Finding> Losses(const TableScan& scan)
{
    std::vector<Finding> losses = scan.findings;
    losses.insert(losses.end(), scan.comments.begin(), scan.comments.end());
    SortFindings(losses);
    return losses;
}

int RunFmt(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kFmtCommand, args, {"--check", "--force"}, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional.size() != 1) {
        return UsageError(kFmtCommand, "needs one table file");
    }
    const std::string& path = parsed.positional[0];
    std::string before;
    CzoTableFile in;
    if (!LoadInputFile(path, before)) {
        return kExitUsage;
    }
    if (!in.Open(path.c_str(), false, true)) {
        return Fail(kExitUsage, path + ": cannot be read");
    }
    const std::vector<TableText> tables = Contents(in);
    in.Close(false);

    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (error) {
        return Fail(kExitUsage, path + ": cannot be resolved");
    }
    TemporaryFile temporary(FreeNameBeside(target));
    std::string after;
    std::string refusal;
    CzoTableFile reread;
    const bool written = WriteTables(tables, temporary.Path(), refusal);
    if (!written && !refusal.empty()) {
        const SourceFile source = SplitSource(before);
        PrintFindings(path, source, Losses(ScanTables(source)));
        std::printf("%s: not rewritten: the library cannot save it: %s\n", path.c_str(), refusal.c_str());
        return kExitNo;
    }
    if (!written || !ReadWholeFile(temporary.Path().string(), after) ||
        !reread.Open(temporary.Path().string().c_str(), false, true)) {
        return Fail(kExitUsage, path + ": cannot write a temporary file beside it");
    }
    const std::string difference = FirstDifference(tables, Contents(reread));
    const bool readsBackTheSame = difference.empty();
    reread.Close(false);

    if (after == before) {
        std::printf("%s: already formatted\n", path.c_str());
        return kExitOk;
    }
    if (parsed.Has("--check")) {
        std::printf("%s: would be reformatted\n", path.c_str());
        return kExitNo;
    }
    const SourceFile source = SplitSource(before);
    const std::vector<Finding> losses = Losses(ScanTables(source));
    if ((!losses.empty() || !readsBackTheSame) && !parsed.Has("--force")) {
        PrintFindings(path, source, losses);
        if (!readsBackTheSame) {
            std::printf("%s: would not read back as it is: %s (a table name with white space or "
                        "quotes at its ends, a field beginning with END or //, one holding a comma and "
                        "a quote, or a row over 999 characters)\n",
                        path.c_str(), difference.c_str());
        }
        std::printf("%s: not rewritten, since content would be lost; --force rewrites it anyway\n",
                    path.c_str());
        return kExitNo;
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

}  // namespace

const Command kFmtCommand = {
    "fmt",
    "kovra fmt [--check] [--force] FILE",
    "Rewrites the table file FILE in the layout the library writes: TABLE and the\n"
    "name, BEGIN, one row a line after a tab with \", \" between the fields, END and an\n"
    "empty line; CR LF line ends. Empty fields at the end of a row are left out.\n"
    "The file is written beside itself under a temporary name and then renamed over\n"
    "the old one, so an interrupted run leaves the old file whole. A file that is\n"
    "already formatted is not touched.\n\n"
    "FILE is not rewritten when that loses content: comments, everything kovra check\n"
    "reports as passed over by the reader, and fields or names that would not read\n"
    "back as they are (the first one is named). Content the library refuses to save\n"
    "(a row that would outgrow the line limit) is never rewritten; the reason is\n"
    "named as kovra check names it.\n\n"
    "  --check  only report whether the file would change.\n"
    "  --force  rewrite even when content would be lost.\n\n"
    "Exit status: 0 formatted or already so, 1 the file would change (--check) or\n"
    "content would be lost, 2 bad usage or a file that cannot be read or written.\n",
    RunFmt,
};

}  // namespace kovra_tool
