// The condition language: a condition text and two values texts, cut from the input
// at 0x00 bytes. Parses, lists the parameters, evaluates, renders the test condition
// and parses that again; classifies every text as an operand.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "kovra/zo.h"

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

std::string Rendered(const char* text)
{
    CzoCondition condition(text);
    const char* rendered = condition.GetTestCondition();
    return rendered ? rendered : "<null>";
}

// The test condition shows how a text was read, and may itself read differently: two
// adjacent quotes render a string and read back as the blank value, numbers lose decimals.
// Rendering what a rendering reads as must then change nothing any more.
void CheckRenderingSettles(const char* rendered)
{
    if (rendered == nullptr) {
        return;
    }
    const std::string once = Rendered(rendered);
    if (once != "<null>") {
        Check(Rendered(once.c_str()) == once, "the test condition does not settle");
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

    CheckRenderingSettles(condition.GetTestCondition());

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
