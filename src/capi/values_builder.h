#ifndef KOVRA_CAPI_VALUES_BUILDER_H
#define KOVRA_CAPI_VALUES_BUILDER_H

// Builds a parameter values text that gives each parameter exactly its value.
//
// The library searches a values text rather than parsing it: a parameter's value is
// taken from the first place where its name is followed by "=", even inside a longer
// name or a quoted value. So the assignments are written in an order in which every
// name is found first at its own assignment, and a set of names for which no such
// order exists is refused rather than read wrongly.

#include <cstddef>
#include <string>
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
    // Forgets every name; the storage stays for the next names, but not that of a long one.
    void Clear() noexcept;

    // The values text, kept until the next call; null when the names and values contain
    // one another so that no order gives each its own value.
    const char* Compose();

private:
    struct Assignment {
        std::string name;
        std::string text;  // name=value
    };

    // Makes m_written, written in full before, the assignment of name: the one it has
    // (which keeps its place), else a new last one. A failed Set changes nothing.
    void Keep(const char* name);
    // m_order: the assignments' indices in the caller's order, except that a name goes
    // before every assignment that contains it; shorter when names contain one another
    // both ways.
    void Order();

    // The first m_count are in use; the rest keep their storage for reuse.
    std::vector<Assignment> m_assignments;
    std::size_t m_count = 0;
    std::vector<std::size_t> m_order;
    std::vector<std::size_t> m_starts;
    std::vector<char> m_placed;
    std::string m_written;  // the assignment being set; then the one it replaced
    std::string m_text;
};

}  // namespace kovra::capi

#endif
