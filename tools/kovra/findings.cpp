#include "findings.h"

#include <algorithm>
#include <cstdio>

namespace kovra_tool {

namespace {

// Lines are shown in a window of this many bytes around the caret.
constexpr std::size_t kShownWidth = 100;

// A byte as it is shown: control characters other than the tab as a space, so the
// terminal stays sane; the caret line copies the tabs, so it lines up.
char Shown(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F ? ' ' : c;
}

void PrintLineWithCaret(const std::string& text, std::size_t column)
{
    std::size_t begin = 0;
    if (column > kShownWidth / 2 && text.size() > kShownWidth) {
        begin = std::min(column - kShownWidth / 2, text.size() - kShownWidth);
    }
    const std::size_t end = std::min(text.size(), begin + kShownWidth);
    std::string shown = begin > 0 ? "..." : "";
    std::string caret = begin > 0 ? "   " : "";
    for (std::size_t i = begin; i < end; ++i) {
        shown += Shown(text[i]);
    }
    if (end < text.size()) {
        shown += "...";
    }
    for (std::size_t i = begin; i < column && i < end; ++i) {
        caret += text[i] == '\t' ? '\t' : ' ';
    }
    for (std::size_t i = std::max(end, begin); i < column; ++i) {
        caret += ' ';
    }
    std::printf("    %s\n    %s^\n", shown.c_str(), caret.c_str());
}

}  // namespace

void SortFindings(std::vector<Finding>& findings)
{
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
}

void PrintFindings(const std::string& path, const SourceFile& source,
                   const std::vector<Finding>& findings)
{
    for (const Finding& f : findings) {
        std::string place;
        if (!f.table.empty()) {
            place = "table " + f.table;
            if (f.row > 0) {
                place += ", row " + std::to_string(f.row);
            }
            if (f.field > 0) {
                place += ", column " + std::to_string(f.field);
            }
            place += ": ";
        }
        if (f.line == 0) {
            std::printf("%s: %s%s\n", path.c_str(), place.c_str(), f.message.c_str());
            continue;
        }
        std::printf("%s:%d:%zu: %s%s\n", path.c_str(), f.line, f.column + 1, place.c_str(),
                    f.message.c_str());
        const std::size_t index = static_cast<std::size_t>(f.line - 1);
        if (index < source.lines.size()) {
            PrintLineWithCaret(source.lines[index].text, f.column);
        }
    }
}

}  // namespace kovra_tool
