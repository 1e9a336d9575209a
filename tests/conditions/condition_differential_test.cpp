// The position-based parser, and the evaluation and rendering with their own stacks,
// against the recursive references, on many generated texts: random mixes of operator
// characters, brackets, quotes, white space and operands, and bracketed expressions
// with damage done to them, evaluated with generated parameter values texts.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "condition_tree.h"
#include "foundation/fold.h"
#include "reference_evaluation.h"
#include "reference_parser.h"
#include "tree_shape.h"

namespace {

// Generates condition texts and matching values texts from one random engine. Each draw moves the
// engine on, so adding, removing or reordering a draw or a table entry changes the texts that
// follow for the same seed. A seed repeats its texts only with the same standard library, since
// the distribution's algorithm is left to the implementation.
class TextGenerator {
public:
    explicit TextGenerator(unsigned seed) : m_random(seed) {}

    // Any sequence of the pieces that matter to the splitting.
    std::string Soup()
    {
        // Pieces are joined without separators, so neighbours can form new operators: "&" then "&"
        // reads as "&&". Round brackets are listed twice to come up more often. The last two bytes
        // lie outside ASCII and are negative where char is signed.
        static const char* const pieces[] = {
            "&", "&&", "|", "||", "=", "==", "!", "!=", ">", ">=", "<", "<=", "(", ")", "(",
            ")", "[", "]", "\"", " ", "  ", "\t", "\r\n", "a", "Size", "size", "1", "2.5",
            "-3", "BLANK", "\"\"", "[A]", "[a]", "[B]", "[]", "[ ]", "\"x\"", "\" y \"",
            "&&&", ">==", "=>", "\x81", "\xA0"};
        std::string text;
        const int count = Pick(0, 24);
        for (int i = 0; i < count; ++i) {
            text += pieces[Pick(0, static_cast<int>(std::size(pieces)) - 1)];
        }
        return text;
    }

    // A well-formed condition, then a few characters inserted, removed or swapped.
    std::string DamagedExpression()
    {
        // A depth of 0 gives operands and operators without round brackets; each further level
        // allows one more nesting.
        std::string text = Expression(Pick(0, 4));
        static const char damage[] = "()[]\"&|=!<> ";
        const int edits = Pick(0, 3);
        // Erasing can use up the whole text, and an empty one would ask Pick for the range 0 to
        // -1.
        for (int i = 0; i < edits && !text.empty(); ++i) {
            const auto at = static_cast<std::size_t>(Pick(0, static_cast<int>(text.size()) - 1));
            switch (Pick(0, 2)) {
            case 0:
                // The array holds 12 characters and the terminating zero, so sizeof is 13 and the
                // last index wanted is 11; minus 1 would let the zero into the text.
                text.insert(at, 1, damage[Pick(0, static_cast<int>(sizeof damage) - 2)]);
                break;
            case 1:
                text.erase(at, 1);
                break;
            default:
                text[at] = damage[Pick(0, static_cast<int>(sizeof damage) - 2)];
                break;
            }
        }
        return text;
    }

    // Assignments of the condition's parameters, in either letter case, among values,
    // separators, white space and stray names and quotes.
    std::string Values(const CzoCondition& condition)
    {
        static const char* const pieces[] = {
            "=", " = ", ", ", ";", " ", "\t", "BLANK", "BLANKET", "\"\"", "\" x \"", "\"X\"",
            "\"open", "\"", "1", "0", "-2.5", "3e1", "abc", "nan", "-9999999999", "Size", "a"};
        std::string text;
        const int count = Pick(0, 10);
        for (int i = 0; i < count; ++i) {
            const int parameters = condition.GetParameterCount();
            // The count is tested first because a condition without parameters has no name to
            // choose. Otherwise about one piece in three is preceded by a parameter's name and an
            // equals sign.
            if (parameters > 0 && Pick(0, 2) == 0) {
                std::string name = condition.GetParameter(Pick(0, parameters - 1));
                if (Pick(0, 5) == 0) {
                    name = kovra::detail::FoldedKey(name);  // another letter case: not found
                }
                text += name + (Pick(0, 1) ? "=" : " = ");
            }
            // Added whether or not a name came before it, so an assignment may get a value, a
            // separator or another name: "Size=" followed by ";" leaves Size without a value.
            text += pieces[Pick(0, static_cast<int>(std::size(pieces)) - 1)];
        }
        return text;
    }

private:
    // Both ends are included, hence the "- 1" wherever an array's size gives the upper end; low
    // must not exceed high.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::string Space()
    {
        static const char* const spaces[] = {"", "", " ", "  ", "\t"};
        // The 4 is the last index of the table above and has to change with it, as does the 7 used
        // for the operators in Expression.
        return spaces[Pick(0, 4)];
    }

    std::string Operand()
    {
        // The last entry holds an operator inside quotes, where it belongs to the string and does
        // not split the text.
        static const char* const operands[] = {"[Size]", "[size]", "[Type]", "[ A ]", "[]",
                                               "1",      "2.5",    "-7",     "\"Gate\"",
                                               "\"\"",   "BLANK",  "abc",    "\"a&&b\""};
        return operands[Pick(0, static_cast<int>(std::size(operands)) - 1)];
    }

    // Recursion ends because each nested call gets a smaller depth, and at 0 only operands are
    // drawn. Operators are mixed without brackets around each pair, so the texts also exercise
    // precedence.
    std::string Expression(int depth)
    {
        static const char* const operators[] = {"&&", "||", "==", "!=", ">=", "<=", ">", "<"};
        std::string text;
        const int terms = Pick(1, 3);
        for (int i = 0; i < terms; ++i) {
            if (i > 0) {
                text += Space() + operators[Pick(0, 7)] + Space();
            }
            if (depth > 0 && Pick(0, 2) == 0) {
                // Opens and closes the same number of brackets, one or two, so the text stays
                // balanced until DamagedExpression edits it.
                const int wraps = Pick(1, 2);
                text += std::string(static_cast<std::size_t>(wraps), '(') + Space() +
                        Expression(depth - 1) + Space() +
                        std::string(static_cast<std::size_t>(wraps), ')');
            } else {
                text += Operand();
            }
        }
        return text;
    }

    std::mt19937 m_random;
};

// A failed ASSERT returns from this helper only, which is why the tests ask HasFatalFailure after
// each call.
void ExpectSameParse(const std::string& text)
{
    kovra::detail::ConditionTree tree;
    tree.Parse(text.c_str());
    const kovra::test::ReferenceParse reference = kovra::test::ParseByReference(text.c_str());
    ASSERT_EQ(kovra::test::TreeShape(tree), reference.shape) << "text: «" << text << "»";
    ASSERT_EQ(kovra::test::ParameterList(tree), reference.parameters) << "text: «" << text << "»";
}

// One condition object for all texts, evaluated several times each, so that values left
// from an earlier text or evaluation would show.
void ExpectSameEvaluation(CzoCondition& condition, const std::string& text,
                          TextGenerator& generator)
{
    // Has to come before the values are generated, because Values takes its parameter names from
    // this condition.
    condition.SetCondition(text.c_str());
    kovra::test::ReferenceTree reference = kovra::test::ParseTreeByReference(text.c_str());
    for (int i = 0; i < 4; ++i) {
        const std::string values = generator.Values(condition);
        const double result = condition.Result(values.c_str());
        const double expected = kovra::test::ResultByReference(reference, values.c_str());
        // NaN is unequal to itself, so two matching NaN results would fail the comparison. If only
        // one side is NaN, the ASSERT still runs and fails.
        if (!(std::isnan(result) && std::isnan(expected))) {
            ASSERT_EQ(result, expected) << "text: «" << text << "» values: «" << values << "»";
        }
    }
    std::string expected;
    const char* rendered = condition.GetTestCondition();
    // A false return means there is no rendering, and the condition must then return null. In the
    // other branch null is ruled out first, since comparing a null pointer with a std::string is
    // undefined.
    if (kovra::test::TestConditionByReference(reference, expected)) {
        ASSERT_NE(rendered, nullptr) << "text: «" << text << "»";
        ASSERT_EQ(rendered, expected) << "text: «" << text << "»";
    } else {
        ASSERT_EQ(rendered, nullptr) << "text: «" << text << "»";
    }
}

TEST(ParserDifferential, MatchesTheReferenceOnRandomTexts)
{
    TextGenerator generator(20240611);
    for (int i = 0; i < 40000; ++i) {
        ExpectSameParse(generator.Soup());
        // Ends the test at the first text that differs, so one fault does not fill the log with
        // thousands of failures.
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(ParserDifferential, MatchesTheReferenceOnDamagedExpressions)
{
    TextGenerator generator(7);
    for (int i = 0; i < 20000; ++i) {
        ExpectSameParse(generator.DamagedExpression());
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(EvaluationDifferential, MatchesTheReferenceOnGeneratedConditionsAndValues)
{
    TextGenerator generator(31);
    CzoCondition condition;
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds use random pieces and even ones damaged expressions, so the shared condition
        // keeps switching between the two kinds of text.
        ExpectSameEvaluation(condition, i % 2 ? generator.Soup() : generator.DamagedExpression(),
                             generator);
        if (HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
