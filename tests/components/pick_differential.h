#ifndef KOVRA_TESTS_COMPONENTS_PICK_DIFFERENTIAL_H
#define KOVRA_TESTS_COMPONENTS_PICK_DIFFERENTIAL_H

// Components built from generated and damaged condition texts, picked from with
// generated values texts and edited between picks, where every member that picks a
// rule (and the pick trace) must give the first rule whose own Result holds. Shared by
// the seeded test in the suite and the libFuzzer harness, which differ only in where
// the choices come from.

#include <cstdint>
#include <string>

namespace kovra::test {

// Where the generator's choices come from: a seeded generator or a fuzzer's bytes.
class Choices {
public:
    // A number in [0, count); count is at least 1.
    virtual unsigned Next(unsigned count) = 0;
    // Whether the choices have run out (a fuzzer's input is used up).
    virtual bool Exhausted() const { return false; }

protected:
    ~Choices() = default;
};

struct PickComparison {
    std::uint64_t picks = 0;  // values texts whose picks were compared
    std::string mismatch;     // empty while every member agreed
};

// One component: built, picked from up to `picks` times and edited between picks.
// Stops at the first mismatch, which it describes.
void ComparePicksOnOneComponent(Choices& choices, int picks, PickComparison& comparison);

}  // namespace kovra::test

#endif
