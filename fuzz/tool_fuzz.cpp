// The tool's reading commands on one table file, in-process. check: every finding
// stands inside the file and every fix's text stands where the fix says. fmt: what it
// would write reads back as the same tables with the same comments, and formatting
// that again changes nothing. diff: a file's rules against themselves show no change.
#include <cstdint>
#include <string>
#include <vector>

#include "check_file.h"
#include "content_diff.h"
#include "fixes.h"
#include "formatting.h"
#include "fuzz_input.h"
#include "kovra/zo.h"
#include "tables/table_file_access.h"

namespace {

using kovra::fuzz::Check;

// The tables as the tool compares content: names and fields, empty last fields left out.
std::vector<std::vector<std::string>> Content(const std::string& bytes)
{
    CzoTableFile file;
    kovra::detail::TableFileAccess::ReadText(file, bytes);
    std::vector<std::vector<std::string>> tables;
    for (int t = 0; t < file.GetTableCount(); ++t) {
        const CzoTable* table = file.GetTable(t);
        // The name is each table's first entry, ahead of its rows, so a changed name makes the
        // contents unequal.
        tables.push_back({table->GetName()});
        for (int r = 1; r <= table->GetRowCount(); ++r) {
            std::string row;
            std::string pending;
            for (int c = 1; c <= table->GetColCount(); ++c) {
                const char* field = table->GetField(r, c);
                // Empty fields wait in pending until a later field has text: "a", "", "b", ""
                // gives "a\x1f\x1fb\x1f", and the last empty field is left out.
                pending += std::string(field ? field : "") + '\x1f';
                if (field && *field) {
                    row += pending;
                    pending.clear();
                }
            }
            // A row without text still adds an entry, so a lost row shows up.
            tables.back().push_back(row);
        }
    }
    return tables;
}

// Takes the whole source line on which the scan found each comment, in scan order; finding lines
// count from 1, the lines vector from 0.
std::vector<std::string> Comments(const std::string& bytes)
{
    const kovra_tool::Formatted scanned = kovra_tool::Format(bytes, kovra_tool::LineEnds::Keep);
    std::vector<std::string> comments;
    for (const kovra_tool::Finding& comment : scanned.scan.comments) {
        comments.push_back(scanned.source.lines[static_cast<std::size_t>(comment.line - 1)].text);
    }
    return comments;
}

void CheckFindings(const std::string& bytes)
{
    kovra_tool::FileReport report;
    kovra_tool::CheckBytes("fuzz", bytes, "", report);
    const std::vector<std::size_t> starts = kovra_tool::LineStarts(bytes);
    for (const kovra_tool::Finding& f : report.findings) {
        Check(f.line >= 0 && static_cast<std::size_t>(f.line) <= report.source.lines.size(), "a finding off the file");
        if (f.line > 0) {
            Check(f.column <= report.source.lines[static_cast<std::size_t>(f.line - 1)].text.size(),
                  "a finding beyond its line");
        }
        for (const kovra_tool::Fix& fix : f.fixes) {
            for (const kovra_tool::Edit& edit : fix.edits) {
                const std::size_t line = static_cast<std::size_t>(edit.line);
                // The line range is tested first, as starts[line - 1] needs it; a negative line
                // would become a huge value in the cast and fail here. compare cuts its range at
                // the end of bytes, so a text that would run past the end is unequal.
                Check(line >= 1 && line <= starts.size() &&
                          bytes.compare(starts[line - 1] + edit.column, edit.was.size(), edit.was) == 0,
                      "a fix whose text does not stand where it says");
            }
        }
    }
}

void CheckFormat(const std::string& bytes)
{
    const kovra_tool::Formatted formatted = kovra_tool::Format(bytes, kovra_tool::LineEnds::Keep);
    // The comparisons below apply only to a lossless result; any other input ends here without
    // them.
    if (!formatted.Lossless()) {
        return;
    }
    Check(Content(formatted.text) == Content(bytes), "fmt changes the tables");
    Check(Comments(formatted.text) == Comments(bytes), "fmt changes the comments");
    const kovra_tool::Formatted again = kovra_tool::Format(formatted.text, kovra_tool::LineEnds::Keep);
    Check(again.Lossless() && again.text == formatted.text, "fmt changes what it formatted");
}

void CheckDiff(const std::string& bytes)
{
    std::vector<kovra_tool::DiffItem> rows;
    for (const std::vector<std::string>& table : Content(bytes)) {
        for (const std::string& row : table) {
            // The key is the text before the first separator: "a\x1fb\x1f" gives "a". An entry
            // without a separator, such as an empty row, is its own key, since find returns npos
            // and substr takes it whole.
            rows.push_back({row.substr(0, row.find('\x1f')), row, row});
        }
    }
    Check(kovra_tool::DiffLists(rows, rows).empty(), "a list differs from itself");
}

}  // namespace

// Each check parses the bytes anew and hands nothing to the next, so an early return in
// CheckFormat does not skip CheckDiff.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckFindings(bytes);
    CheckFormat(bytes);
    CheckDiff(bytes);
    return 0;
}
