#ifndef KOVRA_FOUNDATION_TRIM_H
#define KOVRA_FOUNDATION_TRIM_H

// Shorten a text by runs at its ends: in place for a writable zero-terminated text, or
// by moving the ends of a view. Null texts are accepted and left alone. Characters
// follow the ANSI code page, so a trail byte is never taken for white space or for c.

#include <string_view>

#include <cstddef>

namespace kovra::detail {

void TrimWhiteSpace(char* text);
// The same trimming for the part [begin, end) of a text, which stays unchanged: the
// part's ends move inwards instead.
void TrimWhiteSpace(const char* text, std::size_t& begin, std::size_t& end);
void TrimChar(char* text, char c);
void TrimLeadingWhiteSpace(char* text);
void TrimTrailingWhiteSpace(char* text);
void TrimLeadingChar(char* text, char c);
void TrimTrailingChar(char* text, char c);

// The part of text that TrimWhiteSpace and TrimChar would leave.
std::string_view TrimmedWhiteSpace(std::string_view text);
std::string_view TrimmedChar(std::string_view text, char c);

}  // namespace kovra::detail

#endif
