#include "platform/number.h"

#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/c_locale.h"

// Emscripten's C++ library has no floating-point from_chars and to_chars. Its C library
// reads and writes numbers the C locale's way whatever locale is set, so strtod and
// snprintf give the same results there.
// (A test builds this path on other systems too, in the C locale.)
#if !defined(KOVRA_NUMBERS_THROUGH_C_LIBRARY)
#  if defined(__EMSCRIPTEN__)
#    define KOVRA_NUMBERS_THROUGH_C_LIBRARY 1
#  else
#    define KOVRA_NUMBERS_THROUGH_C_LIBRARY 0
#  endif
#endif

namespace kovra::platform {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Decimal (or, for hex, binary) order of magnitude of a matched number, used to tell
// an overflow from an underflow when the conversion reports a range error.
long OrderOfMagnitude(const char* first, const char* last, bool hex)
{
    const int digitWeight = hex ? 4 : 1;
    long order = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    const char* p = first;
    for (; p < last; ++p) {
        const char c = *p;
        if (c == '.') {
            afterPoint = true;
        } else if (hex ? IsHexDigit(c) : IsDigit(c)) {
            if (c != '0') {
                seenNonZero = true;
            }
            if (!afterPoint && seenNonZero) {
                order += digitWeight;
            } else if (afterPoint && !seenNonZero) {
                order -= digitWeight;
            }
        } else {
            break;
        }
    }
    if (p < last) {
        ++p;  // the exponent letter
        long exponent = 0;
        bool negative = false;
        if (p < last && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        for (; p < last && IsDigit(*p); ++p) {
            if (exponent < 100000) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        order += negative ? -exponent : exponent;
    }
    return order;
}

// Where a text ends: at its terminating zero, or after a length, beyond which nothing
// is read (a value in the middle of a values text is read in place, and a search for
// the zero could run to the end of that text). Past the end both read as '\0'.
struct ZeroEnd {
    char At(const char* p, std::size_t i = 0) const { return p[i]; }
    const char* Stop(const char* p) const { return p + std::strlen(p); }
};
struct LengthEnd {
    const char* last;
    char At(const char* p, std::size_t i = 0) const
    {
        return i < static_cast<std::size_t>(last - p) ? p[i] : '\0';
    }
    // A zero before the length ends the text as a zero-terminated one would.
    const char* Stop(const char* p) const
    {
        const void* zero = std::memchr(p, '\0', static_cast<std::size_t>(last - p));
        return zero ? static_cast<const char*>(zero) : last;
    }
};

// Steps over leading white space and one sign, as both C conversions do; true for "-".
template <typename End>
bool SkipSpaceAndSign(const char*& p, End end)
{
    while (IsSpace(static_cast<unsigned char>(end.At(p)))) {
        ++p;
    }
    const char sign = end.At(p);
    if (sign == '+' || sign == '-') {
        ++p;
    }
    return sign == '-';
}

// Plain decimals («4.5», «300», «0.125»), the numbers conditions and values mostly
// hold, without the general conversion: when the digits make an integer m of at most
// 2^53 and at most 22 of them follow the point, m and 10^k are both exact doubles and
// one division rounds m / 10^k correctly, as the general conversion does. False (and
// nothing read) for anything else: an exponent, more digits, hex, inf or nan; last
// receives the end of the number.
template <typename End>
bool ParsePlainDecimal(const char* p, End end, double& value, const char*& last)
{
    static constexpr double kPowersOfTen[] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactLimit = std::uint64_t(1) << 53;
    std::uint64_t m = 0;
    int digits = 0;
    int fraction = -1;  // digits after the point, -1 before a point
    char c = end.At(p);
    for (;; c = end.At(++p)) {
        if (IsDigit(c)) {
            if (++digits > 19) {
                return false;  // m might not fit in 64 bits
            }
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
            if (fraction >= 0) {
                ++fraction;
            }
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    if (digits == 0 || c == 'e' || c == 'E' || m > kExactLimit || fraction > 22) {
        return false;
    }
    value = fraction > 0 ? static_cast<double>(m) / kPowersOfTen[fraction] : static_cast<double>(m);
    last = p;
    return true;
}

template <typename End>
bool StartsHexPrefix(const char* p, End end)
{
    return end.At(p) == '0' && (end.At(p, 1) == 'x' || end.At(p, 1) == 'X');
}

#if KOVRA_NUMBERS_THROUGH_C_LIBRARY
// strtod wants a zero-terminated text: [start, stop) as one, copied when it is not.
const char* Terminated(const char* start, const char*, ZeroEnd, std::string&) { return start; }
const char* Terminated(const char* start, const char* stop, LengthEnd, std::string& copy)
{
    copy.assign(start, stop);
    return copy.c_str();
}
#endif

template <typename End>
double ParseNumber(const char* text, End end, std::size_t& used)
{
    used = 0;
    const char* p = text;
    const bool negative = SkipSpaceAndSign(p, end);
    if (end.At(p) == '+' || end.At(p) == '-') {
        return 0.0;  // a second sign: no number, as "+-5" gives 0 in strtod
    }
    double value = 0.0;
    const char* last = p;
    if (!StartsHexPrefix(p, end) && ParsePlainDecimal(p, end, value, last)) {
        used = static_cast<std::size_t>(last - text);
        return negative ? -value : value;
    }
    const char* stop = end.Stop(p);
    bool hex = false;
    if (StartsHexPrefix(p, end) &&
        (IsHexDigit(end.At(p, 2)) || (end.At(p, 2) == '.' && IsHexDigit(end.At(p, 3))))) {
        hex = true;
        p += 2;
    }
#if KOVRA_NUMBERS_THROUGH_C_LIBRARY
    const char* start = hex ? p - 2 : p;
    if (IsSpace(static_cast<unsigned char>(end.At(start)))) {
        return 0.0;  // white space after the sign: strtod would step over it, from_chars does not
    }
    std::string copy;
    const char* terminated = Terminated(start, stop, end, copy);
    char* converted = nullptr;
    errno = 0;
    value = std::strtod(terminated, &converted);
    if (converted == terminated) {
        return 0.0;  // no number at all, as below
    }
    const char* numberEnd = start + (converted - terminated);
    // A subnormal result is a value, as from_chars gives it; only 0 and infinity are out of range.
    const bool outOfRange = errno == ERANGE && (value == 0.0 || std::isinf(value));
#else
    const auto result =
        std::from_chars(p, stop, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        // No number at all: strtod gives +0 even after a sign, so "-x" never prints "-0.00".
        return 0.0;
    }
    const char* numberEnd = result.ptr;
    const bool outOfRange = result.ec == std::errc::result_out_of_range;
#endif
    used = static_cast<std::size_t>(numberEnd - text);
    if (outOfRange) {
        value = OrderOfMagnitude(p, numberEnd, hex) > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

double ParseDouble(const char* text)
{
    std::size_t used = 0;
    return ParseDouble(text, used);
}

double ParseDouble(const char* text, std::size_t& used)
{
    used = 0;
    return text ? ParseNumber(text, ZeroEnd{}, used) : 0.0;
}

double ParseDouble(std::string_view text)
{
    std::size_t used = 0;
    return ParseDouble(text, used);
}

double ParseDouble(std::string_view text, std::size_t& used)
{
    used = 0;
    return text.empty() ? 0.0 : ParseNumber(text.data(), LengthEnd{text.data() + text.size()}, used);
}

int ParseInt32(const char* text)
{
    if (!text) {
        return 0;
    }
    const char* p = text;
    const bool negative = SkipSpaceAndSign(p, ZeroEnd{});
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; IsDigit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::string FormatFixed2(double value)
{
    char buffer[std::numeric_limits<double>::max_exponent10 + 32];
#if KOVRA_NUMBERS_THROUGH_C_LIBRARY
    const int length = std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
#else
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
#endif
}

#if KOVRA_NUMBERS_THROUGH_C_LIBRARY
namespace {

// The shortest form from the fewest significant digits that read back as value (the
// correctly rounded ones, which printf gives), laid out as to_chars lays them out.
std::string ShortestThroughCLibrary(double value)
{
    char exponentForm[40];
    for (int precision = 0;; ++precision) {
        std::snprintf(exponentForm, sizeof exponentForm, "%.*e", precision, value);
        if (precision >= 16 || std::strtod(exponentForm, nullptr) == value) {
            break;
        }
    }
    const char* p = exponentForm;
    std::string sign;
    if (*p == '-') {
        sign = "-";
        ++p;
    }
    std::string digits;
    for (; *p && *p != 'e'; ++p) {
        if (IsDigit(*p)) {
            digits += *p;
        }
    }
    const long exponent = *p == 'e' ? std::strtol(p + 1, nullptr, 10) : 0;
    const long count = static_cast<long>(digits.size());
    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent >= count - 1) {
        fixed = digits + std::string(static_cast<std::size_t>(exponent - count + 1), '0');
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    const std::string exponential = exponentForm + sign.size();
    return sign + (fixed.size() <= exponential.size() ? fixed : exponential);
}

}  // namespace
#endif

std::string FormatShortest(double value)
{
#if KOVRA_NUMBERS_THROUGH_C_LIBRARY
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    }
    return ShortestThroughCLibrary(value);
#else
    char digits[32];  // the longest shortest form of a double has 24 characters
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
#endif
}

}  // namespace kovra::platform
