// Picks against rule-by-rule Result: the input's bytes choose the component's
// generated and damaged conditions, the values texts and the edits between picks, and
// every picking member must give the first rule whose own Result holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pick_differential.h"

namespace {

// The choices read from the input, one or two bytes each; 0 once it is used up.
class InputChoices : public kovra::test::Choices {
public:
    InputChoices(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    unsigned Next(unsigned count) override
    {
        unsigned value = 0;
        for (unsigned range = 1; range < count && m_at < m_size; range <<= 8) {
            value = (value << 8) | m_data[m_at++];
        }
        return value % count;
    }
    bool Exhausted() const override { return m_at >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InputChoices choices(data, size);
    kovra::test::PickComparison comparison;
    while (!choices.Exhausted() && comparison.mismatch.empty()) {
        kovra::test::ComparePicksOnOneComponent(choices, 8, comparison);
    }
    if (!comparison.mismatch.empty()) {
        std::fprintf(stderr, "%s\n", comparison.mismatch.c_str());
        std::abort();
    }
    return 0;
}
