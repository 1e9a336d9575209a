#ifndef KOVRA_PLATFORM_NUMBER_H
#define KOVRA_PLATFORM_NUMBER_H

// Number conversions in the C locale, whatever locale the host has set, with the same
// results on every system.

#include <cstddef>
#include <string>
#include <string_view>

namespace kovra::platform {

// As the C runtime's atof in the C locale: leading white space skipped, the longest
// numeric prefix converted (sign, digits, ".", exponent, "inf", "nan", hex "0x" forms),
// 0.0 when there is none; out-of-range values give +-HUGE_VAL or 0.0 as strtod does.
double ParseDouble(const char* text);
// The same, with used receiving the number of characters that make the number, the
// white space before it included; 0 when there is no number.
double ParseDouble(const char* text, std::size_t& used);
// The same for the first text.size() bytes, of which a zero ends the text too; none
// after them is read, so a value is read where it stands in a longer text. 0.0 and
// used 0 when there is no number.
double ParseDouble(std::string_view text);
double ParseDouble(std::string_view text, std::size_t& used);

// As the Windows C runtime's atoi: leading white space, an optional sign, decimal
// digits; 0 when there are none; clamped to the 32-bit limits when out of range.
int ParseInt32(const char* text);

// As "%0.2f" in the C locale.
std::string FormatFixed2(double value);

// The shortest text that reads back as the same double, as std::to_chars writes it
// without a format: fixed or exponent form, whichever is shorter, fixed on a tie.
std::string FormatShortest(double value);

}  // namespace kovra::platform

#endif
