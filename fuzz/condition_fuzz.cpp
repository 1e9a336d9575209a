// The condition language: a condition text and two values texts, cut from the input
// at 0x00 bytes. Parses, lists the parameters, evaluates, renders the test condition
// and parses that; classifies every text as an operand. Every result and rendering is
// checked against the recursive reference the condition tests use.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "kovra/zo.h"
#include "reference_evaluation.h"
#include "reference_parser.h"

namespace {

using kovra::fuzz::Check;

bool SameResult(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

void CheckParameters(const CzoCondition& condition)
{
    const int count = condition.GetParameterCount();
    Check(count >= 0, "a parameter count below 0");
    for (int i = 0; i < count; ++i) {
        const char* name = condition.GetParameter(i);
        Check(name != nullptr, "a listed parameter without a name");
        Check(condition.GetParameter(name) != 0, "a listed parameter that its name does not find");
    }
    Check(condition.GetParameter(count) == nullptr, "a parameter past the count");
    Check(condition.GetParameter(-1) == nullptr, "a parameter at -1");
}

void ClassifyOperand(const std::string& text)
{
    CzoConditionTreeNode node;
    node.SetValue(text.c_str());
    const int type = node.GetType();
    Check((type & NODE_PARAM) == 0 || node.GetParam() != nullptr, "a parameter operand without a name");
    Check((type & NODE_STRING) == 0 || node.GetStringValue() != nullptr, "a string operand without text");
    node.SetValue(nullptr);
    Check(node.GetType() == 0, "a null operand with a type");
}

// The test condition shows how a text was read; it need not read back the same way, as
// brackets and quotes do not shield operators. Rendering changes nothing it depends on.
void CheckRendering(CzoCondition& condition, const std::string& values)
{
    const double before = condition.Result(values.c_str());
    const char* rendered = condition.GetTestCondition();
    if (rendered == nullptr) {
        return;
    }
    const std::string once = rendered;
    const char* twice = condition.GetTestCondition();
    Check(twice != nullptr && once == twice, "rendering twice gives two texts");
    Check(SameResult(condition.Result(values.c_str()), before), "rendering changed the result");

    CzoCondition reread(once.c_str());
    reread.Result(values.c_str());
    reread.GetTestCondition();
}

// The reference recurses as deep as brackets nest; past this it is not asked.
constexpr std::size_t kReferenceDepth = 2000;

bool NestsShallowly(const std::string& text)
{
    std::size_t open = 0;
    for (char c : text) {
        open += c == '(' || c == '[' ? 1 : 0;
    }
    return open < kReferenceDepth && text.size() < 4 * kReferenceDepth;
}

// The result and the test condition equal those of the reference for the same text.
void CheckAgainstReference(CzoCondition& condition, const std::string& text, const std::string& values)
{
    if (!NestsShallowly(text)) {
        return;
    }
    kovra::test::ReferenceTree reference = kovra::test::ParseTreeByReference(text.c_str());
    Check(SameResult(condition.Result(values.c_str()), kovra::test::ResultByReference(reference, values.c_str())),
          "a result differs from the reference evaluation");
    std::string expected;
    const char* rendered = condition.GetTestCondition();
    if (kovra::test::TestConditionByReference(reference, expected)) {
        Check(rendered != nullptr && expected == rendered, "the test condition differs from the reference");
    } else {
        Check(rendered == nullptr, "a test condition where the reference has none");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto texts = kovra::fuzz::SplitInput(data, size, 3);
    const std::string& text = texts[0];

    CzoCondition condition(text.c_str());
    Check(condition.GetCondition() != nullptr && text == condition.GetCondition(),
          "the condition text is not kept as set");
    CheckParameters(condition);

    const double first = condition.Result(texts[1].c_str());
    const double second = condition.Result(texts[2].c_str());
    Check(SameResult(condition.Result(texts[1].c_str()), first), "evaluating twice gives two results");
    Check(SameResult(condition.Result(texts[2].c_str()), second), "evaluating twice gives two results");

    CheckRendering(condition, texts[1]);
    CheckAgainstReference(condition, text, texts[1]);
    CheckAgainstReference(condition, text, texts[2]);

    condition.SetCondition(texts[1].c_str());
    CheckParameters(condition);
    condition.Result(texts[2].c_str());
    condition.GetTestCondition();
    condition.SetCondition(nullptr);
    Check(condition.GetParameterCount() == 0, "a null condition with parameters");

    for (const std::string& operand : texts) {
        ClassifyOperand(operand);
    }
    return 0;
}
