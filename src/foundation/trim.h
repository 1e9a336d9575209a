#ifndef KOVRA_FOUNDATION_TRIM_H
#define KOVRA_FOUNDATION_TRIM_H

// Shorten a writable zero-terminated text in place by runs at its ends. Null texts are
// accepted and left alone. Characters follow the ANSI code page, so a trail byte is
// never taken for white space or for c.

namespace kovra::detail {

void TrimWhiteSpace(char* text);
void TrimChar(char* text, char c);
void TrimLeadingWhiteSpace(char* text);
void TrimTrailingWhiteSpace(char* text);
void TrimLeadingChar(char* text, char c);
void TrimTrailingChar(char* text, char c);

}  // namespace kovra::detail

#endif
