#ifndef KOVRA_CAPI_VALUES_BUILDER_H
#define KOVRA_CAPI_VALUES_BUILDER_H

// Builds a parameter values text that gives each parameter exactly its value.
//
// The library searches a values text rather than parsing it: a parameter's value is
// taken from the first place where its name is followed by "=", even inside a longer
// name or a quoted value. So the assignments are written in an order in which every
// name is found first at its own assignment, and a set of names for which no such
// order exists is refused rather than read wrongly.

#include <string>
#include <utility>
#include <vector>

namespace kovra::capi {

class ValuesBuilder {
public:
    // Why a name or value cannot go into a values text (a value's reason follows
    // "the value of <name> "); null when it can.
    static const char* RefuseName(const char* name) noexcept;
    static const char* RefuseString(const char* value) noexcept;
    static const char* RefuseNumber(double value) noexcept;

    // name=<number>, in the C locale, the shortest text that reads back as the same double.
    void SetNumber(const char* name, double value);
    // name="<value>"; null value: name=BLANK.
    void SetString(const char* name, const char* value);
    void Clear() noexcept { m_assignments.clear(); }

    // The values text, kept until the next call; null when the names and values contain
    // one another so that no order gives each its own value.
    const char* Compose();

private:
    // An existing name keeps its place and takes the new value.
    void Set(const char* name, std::string assignment);
    std::vector<std::string> Order() const;

    std::vector<std::pair<std::string, std::string>> m_assignments;  // name, "name=value"
    std::string m_text;
};

}  // namespace kovra::capi

#endif
