// The values search that looks names up where assignments end, against the plain
// search and, through Result, against the reference evaluation, on long generated
// values texts full of overlapping and partial occurrences.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "conditions/values_text.h"
#include "kovra/zo.h"
#include "reference_evaluation.h"
#include "reference_parser.h"

namespace {

using kovra::detail::FindParameterValue;
using kovra::detail::ParameterValue;
using kovra::detail::ValuesSearch;

// Names that occur inside one another and overlap themselves.
const char* const kNames[] = {"a",    "aa",   "aaa", "aba", "ab",   "P1",  "P10", "P1P1",
                              "Size", "size", "S",   "ize", "Pipe Size", "x=y", "Type"};

class ValuesGenerator {
public:
    explicit ValuesGenerator(unsigned seed) : m_random(seed) {}

    // Assignments, near misses and filler, long enough for the looked-up path.
    std::string Values()
    {
        static const char* const pieces[] = {
            "=",  " = ", ", ",  ";",     " ",       "\t",  "\r\n", "BLANK", "\"\"", "\" x \"",
            "\"", "1",   "-2.5", "3e1",  "abc",     "nan", "0x1p3", "a",    "aa",   "=="};
        std::string text;
        const int count = Pick(40, 400);
        for (int i = 0; i < count; ++i) {
            if (Pick(0, 1) == 0) {
                text += kNames[Pick(0, static_cast<int>(std::size(kNames)) - 1)];
            }
            text += pieces[Pick(0, static_cast<int>(std::size(pieces)) - 1)];
        }
        return text;
    }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::mt19937 m_random;
};

bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST(ValuesSearch, GivesWhatThePlainSearchGives)
{
    ValuesGenerator generator(5);
    ValuesSearch search;
    int lookedUp = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string values = generator.Values();
        search.Reset(values.c_str());
        // Every name twice, so that both the plain and the looked-up path see each.
        for (int pass = 0; pass < 2; ++pass) {
            for (const char* name : kNames) {
                ParameterValue expected;
                ParameterValue found;
                const bool hasExpected = FindParameterValue(values.c_str(), name, expected);
                ASSERT_EQ(search.Find(name, found), hasExpected)
                    << "name «" << name << "» values «" << values << "»";
                if (!hasExpected) {
                    continue;
                }
                ++lookedUp;
                ASSERT_EQ(found.kind, expected.kind) << "name «" << name << "» values «" << values << "»";
                ASSERT_TRUE(SameNumber(found.number, expected.number));
                ASSERT_EQ(found.text, expected.text);
            }
        }
    }
    EXPECT_GT(lookedUp, 10000);  // the generator gives the names values often enough
}

TEST(ValuesSearch, OverlappingOccurrencesOnALongText)
{
    // After «aa» at 0 the search restarts at «a=1», so the first «aa=» is never reached;
    // the filler makes the text long enough to be looked up, not searched.
    const std::string filler = ", " + std::string(600, 'x') + "=0";
    const struct {
        std::string values;
        const char* name;
        bool found;
        double number;
    } cases[] = {
        {"aaa=1" + filler, "aa", false, 0.0},
        {"aaa=1, aa=2" + filler, "aa", true, 2.0},
        {"aa a=1, aa=3" + filler, "aa", true, 3.0},
        {"ababa=1, aba=2" + filler, "aba", true, 2.0},  // «aba» at 2 overlaps the one at 0
        {"PipeSize=1, Size=5" + filler, "Size", true, 1.0},
        {"Size 3, Size\t=\t6" + filler, "Size", true, 6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.substr(0, 20) + " / " + c.name);
        ValuesSearch search;
        search.Reset(c.values.c_str());
        ParameterValue value;
        for (const char* warmUp : {"q1", "q2", "q3", "q4"}) {
            search.Find(warmUp, value);  // past the plain searches
        }
        ParameterValue found;
        ASSERT_EQ(search.Find(c.name, found), c.found);
        if (c.found) {
            EXPECT_EQ(found.number, c.number);
        }
    }
}

// Conditions over many of the names, evaluated by Result and by the reference.
TEST(ValuesSearch, ResultsOfManyParametersMatchTheReference)
{
    ValuesGenerator generator(11);
    static const char* const operators[] = {"&&", "||", "==", "!=", ">=", "<=", ">", "<"};
    CzoCondition condition;
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        const int terms = generator.Pick(5, 14);
        for (int i = 0; i < terms; ++i) {
            if (i > 0) {
                text += std::string(" ") + operators[generator.Pick(0, 7)] + " ";
            }
            text += std::string("[") + kNames[generator.Pick(0, static_cast<int>(std::size(kNames)) - 1)] + "]";
        }
        condition.SetCondition(text.c_str());
        kovra::test::ReferenceTree reference = kovra::test::ParseTreeByReference(text.c_str());
        for (int i = 0; i < 3; ++i) {
            const std::string values = generator.Values();
            const double result = condition.Result(values.c_str());
            const double expected = kovra::test::ResultByReference(reference, values.c_str());
            ASSERT_TRUE(SameNumber(result, expected))
                << "text: «" << text << "» values: «" << values << "»";
        }
    }
}

}  // namespace
