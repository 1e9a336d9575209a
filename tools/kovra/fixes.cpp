/*
 * Turns the edits held in findings into a new copy of a file's bytes. ApplyFixes uses the line
 * starts to give each edit an absolute byte offset, sorts the edits by it, then walks them once,
 * copying untouched bytes and putting in new text. Offsets refer to the original bytes throughout,
 * so an insertion does not shift the edits after it.
 */
#include "fixes.h"

#include <algorithm>

namespace kovra_tool {

std::vector<std::size_t> LineStarts(const std::string& bytes)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // For "a\nb\n" the result is 0, 2, 4: text that ends in a line end has a last, empty
            // line.
            starts.push_back(i + 1);
        }
    }
    return starts;
}

namespace {

struct Placed {
    std::size_t offset;
    const Edit* edit;
    const Finding* finding;
};

}  // namespace

std::string ApplyFixes(const std::string& bytes, const std::vector<Finding>& findings,
                       std::vector<const Finding*>& applied)
{
    const std::vector<std::size_t> starts = LineStarts(bytes);
    const bool lf = bytes.find('\n') != std::string::npos && bytes.find("\r\n") == std::string::npos;
    std::vector<Placed> edits;
    for (const Finding& finding : findings) {
        for (const Fix& fix : finding.fixes) {
            for (const Edit& edit : fix.edits) {
                const std::size_t line = static_cast<std::size_t>(edit.line);
                if (line >= 1 && line <= starts.size()) {
                    edits.push_back({starts[line - 1] + edit.column, &edit, &finding});
                }
            }
        }
    }
    // Edits at the same offset keep the order of the findings.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Placed& a, const Placed& b) { return a.offset < b.offset; });
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    std::size_t copied = 0;
    for (const Placed& placed : edits) {
        const Edit& edit = *placed.edit;
        // After 3 bytes are replaced at offset 10, copied is 13: an edit at 12 is dropped, one at
        // 13 can still go in.
        if (placed.offset < copied || bytes.compare(placed.offset, edit.was.size(), edit.was) != 0) {
            continue;
        }
        out.append(bytes, copied, placed.offset - copied);
        for (char c : edit.text) {
            out += c == '\n' && !lf ? "\r\n" : std::string(1, c);
        }
        copied = placed.offset + edit.was.size();
        if (applied.empty() || applied.back() != placed.finding) {
            applied.push_back(placed.finding);
        }
    }
    out.append(bytes, copied, std::string::npos);
    return out;
}

}  // namespace kovra_tool
