// A condition is parsed when it is first read. Whichever member reads it first, and
// whether the text was set on a fresh object or over a parsed one, every member must
// give what it gives on a condition read before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kovra/zo.h"

namespace {

const char* const kValues = "Size=4.5, Type=\"Gate\", Rating=300, grade=\"A\"";

// Each member's answer, as text, so that answers of different members can be listed.
const std::vector<std::pair<const char*, std::function<std::string(CzoCondition&)>>> kMembers = {
    {"Result", [](CzoCondition& c) { return std::to_string(c.Result(kValues)); }},
    {"GetTestCondition",
     [](CzoCondition& c) {
         const char* text = c.GetTestCondition();
         return text ? std::string(text) : std::string("<null>");
     }},
    {"GetParameterCount", [](CzoCondition& c) { return std::to_string(c.GetParameterCount()); }},
    {"GetParameter(index)",
     [](CzoCondition& c) {
         std::string names;
         for (int i = -1; i <= c.GetParameterCount(); ++i) {
             const char* name = c.GetParameter(i);
             names += name ? name : "<null>";
             names += ';';
         }
         return names;
     }},
    {"GetParameter(name)",
     [](CzoCondition& c) {
         return std::to_string(c.GetParameter("TYPE")) + ";" + std::to_string(c.GetParameter("Grade")) + ";" +
                std::to_string(c.GetParameter(static_cast<const char*>(nullptr)));
     }},
};

std::vector<std::string> AllAnswers(CzoCondition& condition)
{
    std::vector<std::string> answers;
    for (const auto& member : kMembers) {
        answers.push_back(member.second(condition));
    }
    return answers;
}

TEST(ConditionFirstRead, EveryMemberReadFirstGivesWhatItGivesLater)
{
    const char* const conditions[] = {
        nullptr,
        "",
        "   ",
        "[Size] > 2 && [Type] == \"Gate\" && [Rating] <= 300",
        "([size] > 10 || [TYPE] == \"Gear\") && [Grade] != BLANK",
        "[Size] >",
        "[Type] == \"Gate",
        "((([Size]",
        "\"just a string\"",
    };
    for (const char* text : conditions) {
        SCOPED_TRACE(text ? text : "<null>");
        CzoCondition reference(text);
        AllAnswers(reference);  // parsed, evaluated and rendered once
        const std::vector<std::string> expected = AllAnswers(reference);
        for (std::size_t first = 0; first < kMembers.size(); ++first) {
            SCOPED_TRACE(kMembers[first].first);
            CzoCondition fresh(text);
            EXPECT_EQ(kMembers[first].second(fresh), expected[first]);
            EXPECT_EQ(AllAnswers(fresh), expected);

            // Over a condition already parsed and evaluated with another text.
            CzoCondition reused("[Other] == 1 && [Size] > 100");
            AllAnswers(reused);
            reused.SetCondition(text);
            EXPECT_EQ(kMembers[first].second(reused), expected[first]);
            EXPECT_EQ(AllAnswers(reused), expected);
            EXPECT_EQ(reused.GetCondition() ? std::string(reused.GetCondition()) : std::string("<null>"),
                      text ? std::string(text) : std::string("<null>"));
        }
    }
}

}  // namespace
