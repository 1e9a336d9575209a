// Every picking member against rule-by-rule Result, on seeded generated components.
// KOVRA_PICK_SEED and KOVRA_PICK_COMPONENTS make a longer run of the same test, as a
// search for faults, not for CI.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "pick_differential.h"

namespace {

class SeededChoices : public kovra::test::Choices {
public:
    explicit SeededChoices(unsigned seed) : m_random(seed) {}
    unsigned Next(unsigned count) override { return std::uniform_int_distribution<unsigned>(0, count - 1)(m_random); }

private:
    std::mt19937 m_random;
};

unsigned long Setting(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

TEST(PickDifferential, EveryMemberPicksTheFirstRuleWhoseResultHolds)
{
    SeededChoices choices(static_cast<unsigned>(Setting("KOVRA_PICK_SEED", 17)));
    const unsigned long components = Setting("KOVRA_PICK_COMPONENTS", 4000);
    kovra::test::PickComparison comparison;
    for (unsigned long i = 0; i < components && comparison.mismatch.empty(); ++i) {
        kovra::test::ComparePicksOnOneComponent(choices, 30, comparison);
    }
    EXPECT_EQ(comparison.mismatch, "");
    std::printf("%llu picks compared\n", static_cast<unsigned long long>(comparison.picks));
}

}  // namespace
