#ifndef KOVRA_TOOL_FORMATTING_H
#define KOVRA_TOOL_FORMATTING_H

// A table file in the layout the library writes, with its comments where they stand,
// made in memory from the file's bytes; and the one way the tool replaces a file.

#include <string>
#include <vector>

#include "findings.h"
#include "source_lines.h"
#include "table_scan.h"

namespace kovra_tool {

// Which line ends the formatted text gets.
enum class LineEnds {
    Keep,  // LF when every line of the file ends so, else CR LF as the library writes
    CrLf,
    Lf,
};

// What formatting a file's bytes gives.
struct Formatted {
    SourceFile source;
    TableScan scan;
    bool utf16 = false;             // never formatted: the reader reads 8-bit text only
    std::string text;               // the formatted file; empty when refusal is set
    std::string refusal;            // why the library refuses to save the content, in its words
    std::vector<Finding> losses;    // what reading the file passes over
    std::string difference;         // where text would read back otherwise; "" when alike

    // Whether text holds exactly the content of the file, comments included.
    bool Lossless() const { return !utf16 && refusal.empty() && losses.empty() && difference.empty(); }
};

// Formats the bytes of a table file.
Formatted Format(const std::string& bytes, LineEnds ends);

// Replaces the file at path with exactly the bytes of text through the library's own
// save, holding the file as the library does (refused while another open denies
// writing), and only while it still holds expected. False with the reason.
bool ReplaceFile(const std::string& path, const std::string& expected, const std::string& text,
                 std::string& failure);

}  // namespace kovra_tool

#endif
