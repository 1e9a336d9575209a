#ifndef KOVRA_TOOL_REPORT_HTML_TEXT_H
#define KOVRA_TOOL_REPORT_HTML_TEXT_H

// Texts from table files as they go into the report's UTF-8 pages. A file is UTF-8 or
// a single-byte Windows code page (read as Windows-1252); every text is escaped, so no
// file can put markup or script into a page.

#include <string>

namespace kovra_tool {

// The text as UTF-8 (bytes of a non-UTF-8 file read as Windows-1252), escaped for HTML
// text and attribute values; control characters but tab become U+FFFD.
std::string HtmlText(const std::string& text, bool utf8);

// A JSON string that may stand inside <script>: as JsonString gives it, with "<", ">"
// and "&" written as \u escapes so that no "</script>" or "<!--" can appear.
std::string ScriptJsonString(const std::string& text, bool utf8);

// The bytes in base64 (RFC 4648, with padding).
std::string Base64(const std::string& bytes);

}  // namespace kovra_tool

#endif
