// kovra check: what a person would want to know before the host reads a table file.

#include <algorithm>
#include <cstdio>
#include <string>

#include "check_file.h"
#include "commands.h"
#include "finding_reports.h"
#include "fixes.h"
#include "formatting.h"
#include "input_file.h"
#include "progress.h"
#include "unified_diff.h"

namespace kovra_tool {

namespace {

// Checks one file into report; false, after a message, when it cannot be read.
bool CheckFile(const std::string& name, FileReport& report)
{
    // report is filled only once the input has been loaded. On false it is still as the caller
    // passed it, which is why RunCheck sets shown and unreadable itself for such a file.
    InputFile input;
    if (!LoadInput(name, input)) {
        return false;
    }
    ProgressScope progress(input.shown);
    CheckBytes(input.shown, input.bytes, input.libraryPath, report);
    // An empty path stands for standard input. RunCheck tests for it before it calls FixFile,
    // which hands the path to ReplaceFile and needs the name of a real file there.
    report.path = input.isStandardInput ? std::string() : input.libraryPath;
    return true;
}

// Applies the fixes of a checked file's findings and writes the result, formatted when
// nothing is lost so (with --diff only shows it); then checks the file again into report.
// The status of the file; 2 after a message when it cannot be rewritten.
int FixFile(const std::string& name, FileReport& report, bool diffOnly)
{
    std::vector<Finding> applied;
    // applied receives the findings whose fixes went into the returned text. report still
    // describes the bytes as first checked, so the messages built below give places in the file as
    // it was before the change.
    const std::string fixed = FixAll(report.shown, report.bytes, report.findings, applied);
    std::vector<std::string> done;
    for (const Finding& f : applied) {
        // front() relies on each applied finding having at least one fix; an empty list here would
        // be undefined behaviour.
        done.push_back(report.shown + ":" + std::to_string(f.line) + ": " + (diffOnly ? "would fix: " : "fixed: ") +
                       f.fixes.front().description + " [" + f.check + "]");
    }
    // Without an applied fix the text is not formatted either, so --fix does not act as kovra fmt
    // on a file that needs no fix. The status then rests on the findings of the first check.
    if (done.empty()) {
        return report.findings.empty() ? kExitOk : kExitNo;  // nothing to fix: the file stays as it is
    }
    const Formatted formatted = Format(fixed, LineEnds::Keep);
    // Both branches are const strings that live until the function returns, so result refers to
    // one of them without a copy. If formatting would lose content, the fixed text is used with
    // its old layout, and the fixes still get through.
    const std::string& result = formatted.Lossless() ? formatted.text : fixed;
    for (const std::string& line : done) {
        std::printf("%s\n", line.c_str());
    }
    // At least one fix applies at this point, so the status is kExitNo in any case. report is left
    // alone, and RunCheck prints the findings of the unchanged file after the diff.
    if (diffOnly) {
        std::printf("%s", UnifiedDiff(report.bytes, result, report.shown, report.shown + " (fixed)").c_str());
        return kExitNo;
    }
    std::string failure;
    if (!ReplaceFile(report.path, report.bytes, result, failure)) {
        return Fail(kExitUsage, report.shown + ": not fixed: " + failure);
    }
    // The rewritten file is read again by name, because fixes and formatting can shift lines and
    // the old findings would then point at the wrong places. A separate report takes the result,
    // so the old one is replaced only when the second check went through.
    FileReport again;
    if (!CheckFile(name, again)) {
        return kExitUsage;
    }
    report = std::move(again);
    return report.findings.empty() ? kExitOk : kExitNo;
}

// Bad options and combinations are refused before a file is read, then the files are taken in
// order. The statuses grow with severity (0 nothing found, 1 problems, 2 unusable), so the largest
// is the status of the run: files that give 1, 0 and 2 end in 2. An unreadable file does not stop
// the ones after it.
int RunCheck(const std::vector<std::string>& args)
{
    ParsedArgs parsed;
    if (!ParseArgs(kCheckCommand, args, {"--format=", "--fix", "--diff"}, parsed)) {
        return kExitUsage;
    }
    if (parsed.positional.empty()) {
        return UsageError(kCheckCommand, "needs a table file");
    }
    const std::string format = parsed.Value("--format=", "text");
    if (format != "text" && format != "json" && format != "sarif") {
        return UsageError(kCheckCommand, "--format is text, json or sarif, not " + format);
    }
    const bool fix = parsed.Has("--fix");
    if (parsed.Has("--diff") && !fix) {
        return UsageError(kCheckCommand, "--diff goes with --fix");
    }
    if (fix && format != "text") {
        return UsageError(kCheckCommand, "--fix reports as text");
    }
    std::vector<FileReport> reports;
    int status = kExitOk;
    for (const std::string& name : parsed.positional) {
        FileReport report;
        if (!CheckFile(name, report)) {
            status = kExitUsage;
            report.shown = name == "-" ? "<stdin>" : name;
            report.unreadable = name == "-" ? "standard input cannot be read" : WhyUnreadable(name);
            // WhyUnreadable can come back empty; the general text then keeps the entry
            // recognisable as an unreadable file.
            report.unreadable = report.unreadable.empty() ? "cannot be read" : report.unreadable;
            if (format != "text") {
                reports.push_back(std::move(report));  // the text report said so on stderr already
            }
            continue;
        }
        int fileStatus = report.findings.empty() ? kExitOk : kExitNo;
        if (fix && report.path.empty()) {
            return UsageError(kCheckCommand, "--fix rewrites files, not standard input");
        }
        if (fix) {
            // FixFile may swap report for that of the rewritten file, so what is stored below is
            // what remains after the fixes.
            fileStatus = FixFile(name, report, parsed.Has("--diff"));
        }
        status = std::max(status, fileStatus);
        reports.push_back(std::move(report));
        if (format == "text") {
            // Only FixFile can have set kExitUsage here. It has given its message by then, so the
            // findings are not printed as well.
            if (fileStatus != kExitUsage) {
                PrintTextReport(reports);
            }
            reports.clear();  // printed file by file, so a long run shows its results early
        }
    }
    // Each of these formats is one document for the whole run, so it is written once, after the
    // last file, with the unreadable files among its entries.
    if (format == "json") {
        PrintJsonReport(reports);
    } else if (format == "sarif") {
        PrintSarifReport(reports, args);
    }
    return status;
}

}  // namespace

// RunCheck names this object in its usage errors before it is defined here, so it has to be
// declared in a header. The values are matched by position: name, usage line, help text, function.
// The help repeats the options and exit statuses that RunCheck decides, so the two have to change
// together.
const Command kCheckCommand = {
    "check",
    "kovra check [--format=text|json|sarif | --fix [--diff]] [--watch] FILE...",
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
    "  --format=json   one JSON object with the findings of every file; a file that\n"
    "                  cannot be read has an \"error\" instead.\n"
    "  --format=sarif  a SARIF 2.1.0 log, for code scanning tools, with the fixes.\n"
    "  --fix           apply the fixes the messages spell out that give what was\n"
    "                  plainly meant (and/or to &&/||, =< and => to <= and >=,\n"
    "                  single to double quotes, a first field read as END quoted,\n"
    "                  a byte-order mark dropped, a missing END added, a name where\n"
    "                  exactly one fits), write the file formatted as kovra fmt\n"
    "                  does, and report the rest.\n"
    "  --diff          with --fix, show the change as a diff and write nothing.\n"
    "  --watch         check again whenever a file changes, until interrupted.\n\n"
    "kovra help CHECK describes a check, with an example and the fix.\n\n"
    "Exit status: 0 nothing found, 1 problems found, 2 bad usage or an unreadable file.\n",
    RunCheck,
};

}  // namespace kovra_tool
