#include "check_file.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "check.h"
#include "fixes.h"
#include "parallel.h"
#include "kovra/zo.h"
#include "tables/table_file_access.h"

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
// library's words; "" when it would save them. Nothing is written.
std::string SaveRefusal(CzoTableFile& read)
{
    std::string text;
    return kovra::detail::TableFileAccess::RenderText(read, text) ? std::string() : read.GetLastErrorText();
}

}  // namespace

void CheckBytes(const std::string& shown, const std::string& bytes, const std::string& expansionPath,
                FileReport& report)
{
    report.shown = shown;
    TableScan scan;
    std::vector<Finding> mark;
    const bool marked = DetectEncoding(bytes) == Encoding::Utf8Bom;
    CzoTableFile file;
    // The scan and the library's own reading are two readers of the same bytes, each
    // into objects of its own: they run side by side.
    InParallel(2, 2, [&](std::size_t begin, std::size_t end) {
        for (std::size_t job = begin; job < end; ++job) {
            if (job == 1) {
                kovra::detail::TableFileAccess::ReadText(file, marked ? std::string_view(bytes).substr(3) : bytes);
                continue;
            }
            ScanFile(bytes, report.source, scan);
            if (marked) {
                // The mark is the one mistake: reported once, and the rest of the file is
                // checked as what it is without the mark, a library tree file too.
                for (const Finding& f : scan.findings) {
                    if (std::string(f.check) == "encoding") {
                        mark.push_back(f);
                    }
                }
                SourceFile unmarked;
                scan = TableScan();
                ScanFile(bytes.substr(3), unmarked, scan);
            }
        }
    });
    if (report.source.encoding == Encoding::Plain) {
        WarnIfReadDifferently(shown, file, scan);
    }
    report.findings = scan.findings;
    const bool isTree = file.GetTable("MASTER") != nullptr;
    if (isTree) {
        CheckTree(file, scan, report.findings);
        if (!expansionPath.empty()) {
            CheckTreeExpansion(expansionPath, file, scan, report.findings);
        }
    } else {
        CheckDefaults(file, scan, report.findings);
    }
    report.kind = isTree ? "library tree file" : "defaults file";
    report.tables = file.GetTableCount();
    const std::string refusal = SaveRefusal(file);
    // A row over the line limit is what a cut line reads as; the cut is reported.
    const bool fromCut = !scan.cutLines.empty() && refusal.find("over the line limit") != std::string::npos;
    if (!refusal.empty() && !fromCut) {
        report.findings.push_back({0, 0, "", 0, 0, "the library cannot save this content back: " + refusal,
                                   "unsavable"});
    }
    ApplyIgnores(scan, report.findings);
    if (marked) {
        // Found in the file without its mark: on line 1 the mark's three bytes come first.
        for (Finding& f : report.findings) {
            if (f.line == 1) {
                f.column += 3;
                for (Fix& fix : f.fixes) {
                    for (Edit& edit : fix.edits) {
                        edit.column += 3;
                    }
                }
            }
        }
        report.findings.insert(report.findings.begin(), mark.begin(), mark.end());
    }
    SortFindings(report.findings);
    report.bytes = bytes;
}

std::string FixAll(const std::string& shown, const std::string& bytes, std::vector<Finding> findings,
                   std::vector<Finding>& applied)
{
    constexpr int kPasses = 8;
    std::string fixed = bytes;
    for (int pass = 0; pass < kPasses; ++pass) {
        std::vector<const Finding*> now;
        const std::string next = ApplyFixes(fixed, findings, now);
        if (now.empty()) {
            break;
        }
        for (const Finding* f : now) {
            applied.push_back(*f);
        }
        fixed = next;
        FileReport again;
        CheckBytes(shown, fixed, "", again);
        findings = std::move(again.findings);
    }
    return fixed;
}

}  // namespace kovra_tool
