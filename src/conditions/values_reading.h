#ifndef KOVRA_CONDITIONS_VALUES_READING_H
#define KOVRA_CONDITIONS_VALUES_READING_H

// A values text as the person who wrote it meant it, for the pick trace: the pieces
// between "," and ";", assignments in another letter case than a condition's, and
// numbers followed by text. The search of values_text.h alone decides what a
// condition gets; this only explains it.

#include <cstddef>
#include <string_view>
#include <vector>

namespace kovra::detail {

// One piece between "," and ";" outside double quotes, trimmed of white space; name
// is the text before its first "=", trimmed, and empty (at the piece's start) when it
// has none.
struct WrittenAssignment {
    std::string_view piece;
    std::string_view name;
    bool hasEquals = false;
};

// Replaces pieces by the non-empty pieces in text order; none for a null text.
void SplitAssignments(const char* values, std::vector<WrittenAssignment>& pieces);

// The first place where a text equal to name with the letters A-Z folded, but not
// equal byte for byte, is followed by white space and "="; empty when none is.
std::string_view FindOtherCaseAssignment(const char* values, std::string_view name);

// How much of a number's run (the characters up to white space, "," or ";") makes
// the number, as the C runtime's atof reads it.
enum class NumberRun { Number, NumberWithText, NoNumber };
NumberRun ReadNumberRun(std::string_view run);

}  // namespace kovra::detail

#endif
