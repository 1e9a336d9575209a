#include "capi/values_builder.h"

#include <cmath>
#include <cstring>

#include "platform/number.h"

namespace kovra::capi {

const char* ValuesBuilder::RefuseName(const char* name) noexcept
{
    if (!*name) {
        return "a parameter name cannot be empty";
    }
    if (std::strpbrk(name, "=\"")) {
        return "a parameter name holding '=' or '\"' cannot be given in a values text";
    }
    return nullptr;
}

const char* ValuesBuilder::RefuseString(const char* value) noexcept
{
    return value && std::strchr(value, '"') ? "holds a double quote, which a values text cannot carry" : nullptr;
}

const char* ValuesBuilder::RefuseNumber(double value) noexcept
{
    return std::isfinite(value) ? nullptr : "is not a finite number: the library reads no NaN or infinity";
}

void ValuesBuilder::SetNumber(const char* name, double value)
{
    Set(name, std::string(name) + '=' + platform::FormatShortest(value));
}

void ValuesBuilder::SetString(const char* name, const char* value)
{
    Set(name, value ? std::string(name) + "=\"" + value + '"' : std::string(name) + "=BLANK");
}

void ValuesBuilder::Set(const char* name, std::string assignment)
{
    for (auto& [known, text] : m_assignments) {
        if (known == name) {
            text = std::move(assignment);
            return;
        }
    }
    m_assignments.emplace_back(name, std::move(assignment));
}

const char* ValuesBuilder::Compose()
{
    const std::vector<std::string> order = Order();
    if (order.size() != m_assignments.size()) {
        return nullptr;
    }
    std::string text;
    std::vector<std::size_t> starts;
    for (const std::string& assignment : order) {
        text += text.empty() ? "" : ", ";
        starts.push_back(text.size());
        text += assignment;
    }
    // Each name must be found first where its own assignment starts.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (text.find(order[i].substr(0, order[i].find('='))) != starts[i]) {
            return nullptr;
        }
    }
    m_text = std::move(text);
    return m_text.c_str();
}

// The assignments in the caller's order, except that a name goes before every
// assignment that contains it; shorter when names contain one another both ways.
std::vector<std::string> ValuesBuilder::Order() const
{
    const std::size_t count = m_assignments.size();
    std::vector<bool> placed(count, false);
    std::vector<std::string> order;
    while (order.size() < count) {
        std::size_t ready = count;
        for (std::size_t i = 0; i < count && ready == count; ++i) {
            bool waits = false;
            for (std::size_t other = 0; other < count && !placed[i] && !waits; ++other) {
                waits = other != i && !placed[other] &&
                        m_assignments[i].second.find(m_assignments[other].first) != std::string::npos;
            }
            ready = placed[i] || waits ? count : i;
        }
        if (ready == count) {
            break;
        }
        placed[ready] = true;
        order.push_back(m_assignments[ready].second);
    }
    return order;
}

}  // namespace kovra::capi
