// kovra check: what a person would want to know before the host reads a table file.

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "check.h"
#include "commands.h"
#include "finding_reports.h"
#include "input_file.h"
#include "kovra/zo.h"
#include "native_path.h"
#include "progress.h"
#include "source_lines.h"
#include "table_scan.h"

namespace kovra_tool {

namespace {

// The scan finds tables and rows by the reader's rules; when the library read the file
// differently, say so rather than point at wrong lines.
void WarnIfReadDifferently(const std::string& shown, const CzoTableFile& file, const TableScan& scan)
{
    bool same = file.GetTableCount() == static_cast<int>(scan.tables.size());
    for (int i = 0; same && i < file.GetTableCount(); ++i) {
        const TablePlace& place = scan.tables[static_cast<std::size_t>(i)];
        same = place.name == file.GetTable(i)->GetName() &&
               static_cast<int>(place.rows.size()) == file.GetTable(i)->GetRowCount();
    }
    if (!same) {
        std::fprintf(stderr, "kovra: %s: warning: the library reads this file differently from "
                     "kovra check; line numbers may be off\n", shown.c_str());
    }
}

// Why the library would refuse to save the tables read back as they are, in the
// library's words; "" when it would save them. They are moved out of read and saved
// into a scratch file in the temporary directory, which is removed again.
std::string SaveRefusal(CzoTableFile& read)
{
    std::error_code error;
    const std::filesystem::path scratch = std::filesystem::temp_directory_path(error) /
                                          ("kovra-check-" + std::to_string(std::random_device{}()) + ".tbl");
    if (error) {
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
    if (held.Create(NameOfPath(scratch).c_str())) {
        if (!held.Save()) {
            refusal = held.GetLastErrorText();
        }
        held.Close(false);
        std::filesystem::remove(scratch, error);
    }
    return refusal;
}

// Checks one file into report; false, after a message, when it cannot be read.
bool CheckFile(const std::string& name, FileReport& report)
{
    InputFile input;
    if (!LoadInput(name, input)) {
        return false;
    }
    ProgressScope progress(input.shown);
    CzoTableFile file;
    if (!file.Open(input.libraryPath.c_str(), false, true)) {
        Fail(kExitUsage, input.shown + ": cannot be read");
        return false;
    }
    report.shown = input.shown;
    TableScan scan;
    ScanFile(input.bytes, report.source, scan);
    if (report.source.encoding != Encoding::Utf16) {
        WarnIfReadDifferently(input.shown, file, scan);
    }
    report.findings = scan.findings;
    const bool isTree = file.GetTable("MASTER") != nullptr;
    if (isTree) {
        CheckTree(file, scan, report.findings);
        CheckTreeExpansion(input.libraryPath, file, scan, report.findings);
    } else {
        CheckDefaults(file, scan, report.findings);
    }
    report.kind = isTree ? "library tree file" : "defaults file";
    report.tables = file.GetTableCount();
    const std::string refusal = SaveRefusal(file);
    if (!refusal.empty()) {
        report.findings.push_back({0, 0, "", 0, 0, "the library cannot save this content back: " + refusal,
                                   "unsavable"});
    }
    ApplyIgnores(scan, report.findings);
    SortFindings(report.findings);
    return true;
}

int RunCheck(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kCheckCommand, args, {"--format="}, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional.empty()) {
        return UsageError(kCheckCommand, "needs a table file");
    }
    const std::string format = parsed.Value("--format=", "text");
    if (format != "text" && format != "json" && format != "sarif") {
        return UsageError(kCheckCommand, "--format is text, json or sarif, not " + format);
    }
    std::vector<FileReport> reports;
    bool unreadable = false;
    bool found = false;
    for (const std::string& name : parsed.positional) {
        FileReport report;
        if (!CheckFile(name, report)) {
            unreadable = true;
            continue;
        }
        found = found || !report.findings.empty();
        reports.push_back(std::move(report));
        if (format == "text") {
            PrintTextReport(reports);
            reports.clear();  // printed file by file, so a long run shows its results early
        }
    }
    if (format == "json") {
        PrintJsonReport(reports);
    } else if (format == "sarif") {
        PrintSarifReport(reports);
    }
    return unreadable ? kExitUsage : found ? kExitNo : kExitOk;
}

}  // namespace

const Command kCheckCommand = {
    "check",
    "kovra check [--format=text|json|sarif] FILE...",
    "Reports what you would want to know about table files before the host\n"
    "application reads them, each as FILE:LINE:COLUMN: error|warning: message [check],\n"
    "with the table, row and column, and the line with a caret under the place:\n"
    "  - lines the reader passes over: a byte-order mark or UTF-16 text, text outside\n"
    "    tables, a repeated table name, a second TABLE before BEGIN, a missing END, a\n"
    "    row that begins with END, a line longer than 999 characters, a row or field\n"
    "    dropped by a quote that is never closed;\n"
    "  - in a defaults file: conditions the library cannot evaluate or reads other than\n"
    "    meant (an operator without two operands, a quote or bracket not closed, a bare\n"
    "    word that reads as 0, white space inside an operator, a single =, a !, and, or,\n"
    "    & or |, <>, single quotes, an operator inside a string or a parameter name,\n"
    "    || before && without brackets, a comparison of a comparison, a condition that\n"
    "    can never hold), a drawing field holding the condition, rules that can never\n"
    "    be reached or repeat a condition, a parameter compared with numbers in one rule\n"
    "    and strings in another, spelled two ways, or misspelt in one rule;\n"
    "  - in a library tree file (one with a MASTER table): a category whose table is\n"
    "    missing, a cycle of categories, a table no category reaches, an unknown row\n"
    "    kind, a tree cut at the library's bound on items;\n"
    "  - content the library would refuse to save back (a row that would outgrow the\n"
    "    line limit), named as kovra fmt names it.\n\n"
    "FILE - reads standard input. A comment line '// kovra: ignore CHECK...' silences\n"
    "those checks on the next line that is neither empty nor a comment.\n\n"
    "  --format=json   one JSON object with the findings of every file.\n"
    "  --format=sarif  a SARIF 2.1.0 log, for code scanning tools.\n\n"
    "Exit status: 0 nothing found, 1 problems found, 2 bad usage or an unreadable file.\n",
    RunCheck,
};

}  // namespace kovra_tool
