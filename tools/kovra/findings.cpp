/*
 * Turns findings into terminal output and holds the operations on them: ordering, severity, and
 * the wording of places and fixes. PrintFindings writes a heading for each finding and, where the
 * source line is known, hands its text to PrintLineWithCaret, which cuts a long line to a window
 * and sets a caret under the column. Colour is decided once per call from the stream.
 */
#include "findings.h"

#include <algorithm>
#include <cstdio>

#include "terminal.h"
#include "utf8_text.h"

namespace kovra_tool {

namespace {

// Lines are shown in a window of this many characters around the caret.
constexpr std::size_t kShownWidth = 100;

// A character as it is shown: control characters other than the tab as a space, so
// the terminal stays sane; the caret line copies the tabs, so it lines up.
std::string Shown(const std::string& text, std::size_t begin, std::size_t end)
{
    std::string out = text.substr(begin, end - begin);
    if (out.size() == 1) {
        // The cast matters: where char is signed, bytes from 0x80 up would be negative and pass
        // for control characters.
        const unsigned char u = static_cast<unsigned char>(out[0]);
        if ((u < 0x20 && out[0] != '\t') || u == 0x7F) {
            out = " ";
        }
    }
    return out;
}

void PrintLineWithCaret(const std::string& text, std::size_t byteColumn, bool utf8, std::FILE* stream, bool colour)
{
    const std::vector<std::size_t> starts = CharacterStarts(text, utf8);
    const std::size_t count = starts.size() - 1;
    const std::size_t column = ShownColumn(text, byteColumn, utf8) - 1;
    std::size_t begin = 0;
    if (column > kShownWidth / 2 && count > kShownWidth) {
        // The window centres on the caret but stops at the end of the line. With 200 characters,
        // column 120 gives a start of 70 and shows 70 to 169, while column 180 gives a start of
        // 100 instead of 130.
        begin = std::min(column - kShownWidth / 2, count - kShownWidth);
    }
    const std::size_t end = std::min(count, begin + kShownWidth);
    std::string shown = begin > 0 ? "..." : "";
    std::string caret = begin > 0 ? "   " : "";
    for (std::size_t i = begin; i < end; ++i) {
        shown += Shown(text, starts[i], starts[i + 1]);
    }
    if (end < count) {
        shown += "...";
    }
    for (std::size_t i = begin; i < column && i < end; ++i) {
        caret += text[starts[i]] == '\t' ? '\t' : ' ';
    }
    // Runs only when the column lies beyond the last shown character; spaces then carry the caret
    // on.
    for (std::size_t i = std::max(end, begin); i < column; ++i) {
        caret += ' ';
    }
    std::fprintf(stream, "    %s\n    %s%s\n", shown.c_str(), caret.c_str(), Coloured("^", "1;32", colour).c_str());
}

}  // namespace

Fix ReplaceFix(int line, std::size_t column, const std::string& was, const std::string& text)
{
    // An empty was reads as an insertion, an empty text as a deletion; the single edit takes the
    // same strings, so wording and change agree.
    const std::string description = was.empty() ? "insert \"" + text + "\""
                                    : text.empty() ? "delete \"" + was + "\""
                                                   : "replace \"" + was + "\" with \"" + text + "\"";
    return {description, {{line, column, was, text}}};
}

Severity Finding::GetSeverity() const
{
    const CheckName* known = FindCheckName(check);
    // A check name that is not in the table counts as an error.
    return known ? known->severity : Severity::Error;
}

std::string Finding::Place() const
{
    if (table.empty()) {
        return std::string();
    }
    std::string place = "table " + table;
    if (row > 0) {
        place += ", row " + std::to_string(row);
    }
    if (field > 0) {
        place += ", column " + std::to_string(field);
    }
    return place + ": ";
}

void SortFindings(std::vector<Finding>& findings)
{
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
}

void PrintFindings(const std::string& path, const SourceFile& source,
                   const std::vector<Finding>& findings, std::FILE* stream)
{
    const bool colour = WantsColour(stream);
    for (const Finding& f : findings) {
        const bool error = f.GetSeverity() == Severity::Error;
        const std::string severity = Coloured(SeverityWord(f.GetSeverity()), error ? "1;31" : "1;35", colour);
        if (f.line == 0) {
            std::fprintf(stream, "%s %s: %s%s [%s]\n", Coloured(path + ":", "1", colour).c_str(), severity.c_str(),
                         f.Place().c_str(), f.message.c_str(), f.check);
            continue;
        }
        // Being a lasting string like the line itself, it lets text be bound by reference; an
        // empty temporary in its stead would make the choice below copy the line.
        static const std::string kNoLine;
        const std::size_t index = static_cast<std::size_t>(f.line - 1);
        const std::string& text = index < source.lines.size() ? source.lines[index].text : kNoLine;
        const std::string place = path + ":" + std::to_string(f.line) + ":" +
                                  std::to_string(ShownColumn(text, f.column, source.utf8)) + ":";
        std::fprintf(stream, "%s %s: %s%s [%s]\n", Coloured(place, "1", colour).c_str(), severity.c_str(),
                     f.Place().c_str(), f.message.c_str(), f.check);
        // A finding past the last line still gets its heading, but has no text to put a caret
        // under.
        if (index < source.lines.size()) {
            PrintLineWithCaret(text, f.column, source.utf8, stream, colour);
        }
    }
}

}  // namespace kovra_tool
