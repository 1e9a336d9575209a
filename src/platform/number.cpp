#include "platform/number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/c_locale.h"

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

// Steps over leading white space and one sign, as both C conversions do; true for "-".
bool SkipSpaceAndSign(const char*& p)
{
    while (IsSpace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') {
        ++p;
    }
    return negative;
}

}  // namespace

double ParseDouble(const char* text)
{
    if (!text) {
        return 0.0;
    }
    const char* p = text;
    const bool negative = SkipSpaceAndSign(p);
    if (*p == '+' || *p == '-') {
        return 0.0;  // a second sign: no number, as "+-5" gives 0 in strtod
    }
    const char* end = p + std::strlen(p);
    bool hex = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        (IsHexDigit(p[2]) || (p[2] == '.' && IsHexDigit(p[3])))) {
        hex = true;
        p += 2;
    }
    double value = 0.0;
    const auto result =
        std::from_chars(p, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        // No number at all: strtod gives +0 even after a sign, so "-x" never prints "-0.00".
        return 0.0;
    }
    if (result.ec == std::errc::result_out_of_range) {
        value = OrderOfMagnitude(p, result.ptr, hex) > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

int ParseInt32(const char* text)
{
    if (!text) {
        return 0;
    }
    const char* p = text;
    const bool negative = SkipSpaceAndSign(p);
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
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

}  // namespace kovra::platform
