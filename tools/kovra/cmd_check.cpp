// kovra check: what a person would want to know before the host reads a table file.

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "check.h"
#include "commands.h"
#include "kovra/zo.h"
#include "source_lines.h"
#include "table_scan.h"

namespace kovra_tool {

namespace {

// The scan finds tables and rows by the reader's rules; when the library read the file
// differently, say so rather than point at wrong lines.
void WarnIfReadDifferently(const std::string& path, const CzoTableFile& file, const TableScan& scan)
{
    bool same = file.GetTableCount() == static_cast<int>(scan.tables.size());
    for (int i = 0; same && i < file.GetTableCount(); ++i) {
        const TablePlace& place = scan.tables[static_cast<std::size_t>(i)];
        same = place.name == file.GetTable(i)->GetName() &&
               static_cast<int>(place.rows.size()) == file.GetTable(i)->GetRowCount();
    }
    if (!same) {
        std::fprintf(stderr, "kovra: %s: warning: the library reads this file differently from "
                     "kovra check; line numbers may be off\n", path.c_str());
    }
}

// Why the library would refuse to save the file's tables back as they are read, in the
// library's words; "" when it would save them. They are saved into a scratch file in
// the temporary directory, which is removed again.
std::string SaveRefusal(const std::string& path)
{
    CzoTableFile read;
    std::error_code error;
    const std::filesystem::path scratch = std::filesystem::temp_directory_path(error) /
                                          ("kovra-check-" + std::to_string(std::random_device{}()) + ".tbl");
    if (error || !read.Open(path.c_str(), false, true)) {
        return "";
    }
    CzoTableFile held;
    while (read.GetTableCount() > 0) {
        CzoTable* table = read.RemoveTable(read.GetTable(0)->GetName());
        if (!held.AddTableTail(table)) {
            delete table;
        }
    }
    std::string refusal;
    if (held.Create(scratch.string().c_str())) {
        if (!held.Save()) {
            refusal = held.GetLastErrorText();
        }
        held.Close(false);
        std::filesystem::remove(scratch, error);
    }
    return refusal;
}

int RunCheck(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kCheckCommand, args, {}, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional.size() != 1) {
        return UsageError(kCheckCommand, "needs one table file");
    }
    const std::string& path = parsed.positional[0];
    std::string bytes;
    CzoTableFile file;
    if (!LoadInputFile(path, bytes)) {
        return kExitUsage;
    }
    if (!file.Open(path.c_str(), false, true)) {
        return Fail(kExitUsage, path + ": cannot be read");
    }
    const SourceFile source = SplitSource(bytes);
    const TableScan scan = ScanTables(source);
    WarnIfReadDifferently(path, file, scan);
    std::vector<Finding> findings = scan.findings;
    const bool isTree = file.GetTable("MASTER") != nullptr;
    if (isTree) {
        CheckTree(file, scan, findings);
    } else {
        CheckDefaults(file, scan, findings);
    }
    const std::string refusal = SaveRefusal(path);
    if (!refusal.empty()) {
        Finding finding;
        finding.message = "the library cannot save this content back: " + refusal;
        findings.push_back(finding);
    }
    SortFindings(findings);
    PrintFindings(path, source, findings);
    const char* kind = isTree ? "library tree file" : "defaults file";
    if (findings.empty()) {
        const int count = file.GetTableCount();
        std::printf("%s: no problems found (%s, %d table%s)\n", path.c_str(), kind, count, count == 1 ? "" : "s");
        return kExitOk;
    }
    std::printf("%s: %zu problem%s found (%s)\n", path.c_str(), findings.size(),
                findings.size() == 1 ? "" : "s", kind);
    return kExitNo;
}

}  // namespace

const Command kCheckCommand = {
    "check",
    "kovra check FILE",
    "Reports what you would want to know about a table file before the host\n"
    "application reads it, each with its line, the table, row and column, and the line\n"
    "with a caret under the place:\n"
    "  - lines the reader passes over: text outside tables, a repeated table name, a\n"
    "    second TABLE before BEGIN, a row that begins with END, a line longer than 999\n"
    "    characters, a row or field dropped by a quote that is never closed;\n"
    "  - in a defaults file: conditions the library cannot evaluate or reads other than\n"
    "    meant (an operator without two operands, a quote or bracket not closed, a bare\n"
    "    word that reads as 0, white space inside an operator, a single = or a !, an\n"
    "    operator inside a string or a parameter name, || before && without brackets,\n"
    "    a comparison of a comparison), rules that can never be reached, a parameter\n"
    "    compared with numbers in one rule and strings in another, or spelled two ways;\n"
    "  - in a library tree file (one with a MASTER table): a category whose table is\n"
    "    missing, a cycle of categories, a table no category reaches, an unknown row kind;\n"
    "  - content the library would refuse to save back (a row that would outgrow the\n"
    "    line limit), named as kovra fmt names it.\n\n"
    "Exit status: 0 nothing found, 1 problems found, 2 bad usage or an unreadable file.\n",
    RunCheck,
};

}  // namespace kovra_tool
