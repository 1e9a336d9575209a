#include "platform/number.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>
#include <string_view>

namespace kovra::platform {
namespace {

struct DoubleCase {
    const char* text;
    double expected;
};

TEST(ParseDouble, ReadsTheLongestNumericPrefixAsAtofDoes)
{
    const DoubleCase cases[] = {
        {"12.5kg", 12.5},
        {"abc", 0.0},
        {"", 0.0},
        {" -3e2x", -300.0},
        {"\t\n\v\f\r 7", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"+4.25", 4.25},
        {"1e", 1.0},
        {"2e+", 2.0},
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"1e-400", 0.0},
        {"1e-310", 1e-310},  // subnormal, not an underflow to 0
        {"0x1A", 26.0},
        {"0X1a", 26.0},
        {"0x.8", 0.5},
        {"0x1p3", 8.0},
        {"0x", 0.0},
        {"0xg", 0.0},
        {"0x1p5000", HUGE_VAL},
        {"inf", HUGE_VAL},
        {"-Infinity", -HUGE_VAL},
        {"+inf", HUGE_VAL},
        {"1,5", 1.0},  // the C locale's point only
    };
    for (const DoubleCase& c : cases) {
        EXPECT_EQ(ParseDouble(c.text), c.expected) << '"' << c.text << '"';
        // What the number is made of, as strtod in the C locale tells (a value text's
        // «3kg» is a number followed by text).
        std::size_t used = 99;
        char* end = nullptr;
        std::strtod(c.text, &end);
        EXPECT_EQ(ParseDouble(c.text, used), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(used, static_cast<std::size_t>(end - c.text)) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseDouble(nullptr), 0.0);
}

TEST(ParseDouble, ReadsNan)
{
    // NaN compares unequal even to itself, so these inputs cannot stand in the table above, which
    // uses EXPECT_EQ.
    EXPECT_TRUE(std::isnan(ParseDouble("nan")));
    EXPECT_TRUE(std::isnan(ParseDouble("NaN(123)x")));
}

// Without a number a sign gives +0, so a formatted result never shows "-0.00"; a
// leading "-0" is a number and keeps its sign.
TEST(ParseDouble, GivesPositiveZeroWhenThereIsNoNumber)
{
    const char* const noNumber[] = {"-abc", "-", "- 5", "+-5", "--5", "-+5", "-.e1", "+"};
    for (const char* text : noNumber) {
        const double value = ParseDouble(text);
        EXPECT_EQ(value, 0.0) << '"' << text << '"';
        // -0.0 == 0.0 holds, so the comparison above cannot see a wrong sign; only signbit tells
        // the two zeros apart.
        EXPECT_FALSE(std::signbit(value)) << '"' << text << '"';
    }
    // In "-0x" the 0 before the x is already a number, so its sign stays.
    EXPECT_TRUE(std::signbit(ParseDouble("-0x")));
    EXPECT_TRUE(std::signbit(ParseDouble("-0")));
}

// The short way for plain decimals must give the very bits the C runtime's conversion
// gives, at the edges of exactness (2^53, 19 digits, 22 places) and beyond them.
TEST(ParseDouble, PlainDecimalsGiveTheBitsOfTheCConversion)
{
    // 9007199254740993 is 2^53 + 1, which no double holds: it lies halfway between two doubles and
    // must round to the even one, 9007199254740992.
    const char* const tricky[] = {
        "0.1", "0.3", "4.5", "300", "-2.75", "1.7976931348623157", "2.2250738585072014",
        "9007199254740992", "9007199254740993", "9007199254740991.5", "123456789012345678",
        "1234567890123456789", "12345678901234567890", "0.0000000000000000000001",
        "0.00000000000000000000001", "00000000000000000000001", "0000000000000000000.5",
        "-0.0", "0.", ".5x", "5.e3", "1.5.3", "12e", "12E-1", "3.14159265358979323846",
        "0.30000000000000004", "8.5;", "4.5, Type", "1e22", "1.0000000000000002",
    };
    const auto expectSameBits = [](const std::string& text) {
        const double ours = ParseDouble(text.c_str());
        const double theirs = std::strtod(text.c_str(), nullptr);
        // Comparing bytes also catches a lost sign of zero. strtod uses the decimal point of the
        // current C locale, so the check holds only while that is a point.
        EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0)
            << '"' << text << "\" gives " << ours << " against " << theirs;
    };
    for (const char* text : tricky) {
        expectSameBits(text);
    }
    // Generated: 1 to 20 digits, a point at any place or none, some signed.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // A linear congruential generator, wrapping modulo 2^64. The low bits of such a state repeat
    // after short periods, so the upper 31 bits are used.
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(state >> 33);
    };
    for (int i = 0; i < 200000; ++i) {
        std::string text = next() % 4 == 0 ? "-" : "";
        const unsigned digits = 1 + next() % 20;
        // The range runs past the last digit on purpose: with 3 digits, point is 0 to 4, where 0
        // gives ".ddd", 1 gives "d.dd", and 3 or 4 never match d and leave the text without a
        // point.
        const unsigned point = next() % (digits + 2);
        for (unsigned d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + next() % 10);
        }
        expectSameBits(text);
    }
}

// A length-bounded read must give what the zero-terminated reader gives for a copy of
// those bytes, whatever the bytes after them: every prefix of each text, cut anywhere.
TEST(ParseDouble, ABoundedReadGivesWhatACopyGives)
{
    const char* const texts[] = {
        "4.5, Type", "600", "-2.75e+3x", " \t+0.125;", "1e400", "-1e-400", "1e-310",
        "0x1A.8p-3", "0X.8", "0x", "-0x", "inf", "-Infinity", "nan(12)", "NaN", "+-5", "- 5",
        "9007199254740993", "12345678901234567890", "0.00000000000000000000001",
        "3.14159265358979323846", "1.5.3", "5.e3", ".e1", "-.5", "00000000000000000000001",
        "1.7976931348623157e308", "2.2250738585072014e-308", "0x1p5000", "1,5",
    };
    for (const char* text : texts) {
        const std::size_t size = std::strlen(text);
        for (std::size_t length = 0; length <= size; ++length) {
            const std::string copy(text, length);
            std::size_t usedByCopy = 99;
            const double byCopy = ParseDouble(copy.c_str(), usedByCopy);
            std::size_t used = 99;
            const double bounded = ParseDouble(std::string_view(text, length), used);
            EXPECT_TRUE(std::memcmp(&bounded, &byCopy, sizeof bounded) == 0 ||
                        (std::isnan(bounded) && std::isnan(byCopy)))
                << '"' << copy << "\" gives " << bounded << " against " << byCopy;
            EXPECT_EQ(used, usedByCopy) << '"' << copy << '"';
        }
    }
}

// Nothing past the length is read (the sanitizer builds see an overrun of these
// unterminated arrays), and a zero within it ends the text.
TEST(ParseDouble, ABoundedReadStopsAtItsLengthOrAZero)
{
    const char plain[] = {'1', '2', '.', '5'};
    const char exponent[] = {'2', 'e', '+', '3'};
    const char hex[] = {'0', 'x', 'f', 'f'};
    const char sign[] = {' ', '-'};
    struct BoundedCase {
        std::string_view text;
        double expected;
        std::size_t used;
    } cases[] = {
        {{plain, sizeof plain}, 12.5, 4},
        {{plain, 3}, 12.0, 3},
        {{exponent, sizeof exponent}, 2000.0, 4},
        {{exponent, 2}, 2.0, 1},
        {{hex, sizeof hex}, 255.0, 4},
        {{hex, 2}, 0.0, 1},
        {{sign, sizeof sign}, 0.0, 0},
        {{"12\0" "34", 5}, 12.0, 2},
        {{"1.5e\0" "7", 6}, 1.5, 3},
        {{}, 0.0, 0},
    };
    for (const BoundedCase& c : cases) {
        std::size_t used = 99;
        EXPECT_EQ(ParseDouble(c.text, used), c.expected) << std::string(c.text);
        EXPECT_EQ(used, c.used) << std::string(c.text);
    }
}

struct IntCase {
    const char* text;
    int expected;
};

TEST(ParseInt32, ReadsDecimalDigitsAndClampsToThe32BitRange)
{
    // Leading zeros must not count towards overflow. Hexadecimal is not read here, so "0x1A" stops
    // after the 0. The minimum is written as -2147483647 - 1 because 2147483648 does not fit an
    // int.
    const IntCase cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"+8", 8},
        {"12.9", 12},
        {"1e3", 1},
        {"0x1A", 0},
        {"abc", 0},
        {"", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"000000000000000000000042", 42},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"123456789012345678901234567890", 2147483647},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(ParseInt32(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseInt32(nullptr), 0);
}

struct FormatCase {
    double value;
    const char* expected;
};

TEST(FormatFixed2, FormatsAsPrintfWithTwoDecimals)
{
    const FormatCase cases[] = {
        {2.0, "2.00"},
        {0.0, "0.00"},
        {-0.0, "-0.00"},
        {-0.005, "-0.01"},  // the double lies just above 0.005
        {0.125, "0.12"},    // exact ties round to even
        {0.375, "0.38"},
        {2.675, "2.67"},    // the double lies just below 2.675
        {1e20, "100000000000000000000.00"},
        {-123456.789, "-123456.79"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatFixed2(c.value), c.expected) << c.value;
    }
}

TEST(FormatFixed2, FormatsTheLargestDoubleInFull)
{
    const std::string text = FormatFixed2(-1.7976931348623157e308);
    // One sign, 309 digits before the point and ".00" make 313 characters, so a small fixed buffer
    // would not do.
    EXPECT_EQ(text.size(), 1u + 309u + 3u);
    EXPECT_EQ(text.compare(0, 8, "-1797693"), 0);
    EXPECT_EQ(text.compare(text.size() - 3, 3, ".00"), 0);
}

TEST(FormatShortest, WritesTheShortestTextThatReadsBackAsToCharsLaysItOut)
{
    const FormatCase cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {4.5, "4.5"},
        {0.1, "0.1"},
        {0.3, "0.3"},
        {1.0 / 3.0, "0.3333333333333333"},
        {2.0 / 3.0, "0.6666666666666666"},
        {100.0, "100"},
        {123456789.0, "123456789"},
        {1e15, "1e+15"},        // exponent form once it is shorter
        {1234567890123456.0, "1234567890123456"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {0.001, "0.001"},       // a tie between the forms goes to the fixed one
        {0.0001, "1e-04"},
        {2.5e-5, "2.5e-05"},
        {-7.25e-10, "-7.25e-10"},
        {5e-324, "5e-324"},     // the smallest subnormal
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatShortest(c.value), c.expected) << c.expected;
        EXPECT_EQ(std::strtod(FormatShortest(c.value).c_str(), nullptr), c.value) << c.expected;
    }
}

// A numpunct with a comma point, as a host might install for its own streams.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Through CommaPoint, 1234.5 would come out as "1.234,50", and "1.234" could be taken for a
// grouped 1234 instead of 1.
void ExpectCLocaleNumbers()
{
    EXPECT_EQ(ParseDouble("12.5"), 12.5);
    EXPECT_EQ(ParseDouble("12,5"), 12.0);
    EXPECT_EQ(ParseDouble("-3.25e1"), -32.5);
    EXPECT_EQ(ParseInt32("1.234"), 1);
    EXPECT_EQ(FormatFixed2(1234.5), "1234.50");
    EXPECT_EQ(FormatFixed2(-0.125), "-0.12");
}

TEST(NumberLocale, AGlobalCppLocaleWithACommaChangesNothing)
{
    // The locale owns the new facet and deletes it. A locale combined from a facet has no name, so
    // installing it leaves the C locale alone; the next test covers that one.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    ExpectCLocaleNumbers();
    std::locale::global(previous);
}

TEST(NumberLocale, ACommaCLocaleChangesNothing)
{
    const test::CommaLocale locale;
    if (!locale.IsActive()) {
        GTEST_SKIP() << "no locale with a comma decimal point is installed";
    }
    ExpectCLocaleNumbers();
}

}  // namespace
}  // namespace kovra::platform
