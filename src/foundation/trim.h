#ifndef KOVRA_FOUNDATION_TRIM_H
#define KOVRA_FOUNDATION_TRIM_H

// Shorten a writable zero-terminated text in place by runs at its ends. Null texts are
// accepted and left alone. Characters follow the ANSI code page, so a trail byte is
// never taken for white space or for c.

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

}  // namespace kovra::detail

#endif
