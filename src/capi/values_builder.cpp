/*
 * Collects name and value assignments and joins them into one text in which a plain search finds
 * each name first at its own assignment. The setters write an assignment into m_written, and Keep
 * swaps it in under its name. Compose has Order work out a sequence, joins the texts and checks
 * the result. The setters do not call the Refuse functions, so a caller must have asked those
 * first.
 */
#include "capi/values_builder.h"

#include <cmath>
#include <cstring>

#include "platform/number.h"

namespace kovra::capi {

const char* ValuesBuilder::RefuseName(const char* name) noexcept
{
    // Reads the name at once, so null must be ruled out before.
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
    // Null passes, since SetString writes it as BLANK.
    return value && std::strchr(value, '"') ? "holds a double quote, which a values text cannot carry" : nullptr;
}

const char* ValuesBuilder::RefuseNumber(double value) noexcept
{
    return std::isfinite(value) ? nullptr : "is not a finite number: the library reads no NaN or infinity";
}

void ValuesBuilder::Clear() noexcept
{
    constexpr std::size_t kKept = 4096;  // bytes of an assignment's storage kept for reuse
    m_count = 0;
    // Runs over the unused entries too, as they hold storage as well.
    for (Assignment& assignment : m_assignments) {
        if (assignment.name.capacity() > kKept || assignment.text.capacity() > kKept) {
            assignment = Assignment();
        }
    }
    if (m_written.capacity() > kKept) {
        std::string().swap(m_written);
    }
}

void ValuesBuilder::SetNumber(const char* name, double value)
{
    m_written = name;
    m_written += '=';
    m_written += platform::FormatShortest(value);
    Keep(name);
}

void ValuesBuilder::SetString(const char* name, const char* value)
{
    m_written = name;
    if (value) {
        m_written += "=\"";
        m_written += value;
        m_written += '"';
    } else {
        m_written += "=BLANK";
    }
    Keep(name);
}

void ValuesBuilder::Keep(const char* name)
{
    std::size_t at = 0;
    // Stops at m_count, because entries past it still hold names from before the last Clear.
    while (at < m_count && m_assignments[at].name != name) {
        ++at;
    }
    if (at == m_count) {
        if (m_count == m_assignments.size()) {
            m_assignments.emplace_back();
        }
        m_assignments[m_count].name = name;
        ++m_count;  // only once the name is stored
    }
    m_assignments[at].text.swap(m_written);
}

const char* ValuesBuilder::Compose()
{
    Order();
    if (m_order.size() != m_count) {
        return nullptr;
    }
    m_text.clear();
    m_starts.clear();
    for (const std::size_t index : m_order) {
        m_text += m_text.empty() ? "" : ", ";
        m_starts.push_back(m_text.size());
        m_text += m_assignments[index].text;
    }
    // Each name must be found first where its own assignment starts.
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        // Order looks at single texts, but a name such as "1, b" can also appear across a join, as
        // in "a=1, b=2".
        if (m_text.find(m_assignments[m_order[i]].name) != m_starts[i]) {
            return nullptr;
        }
    }
    return m_text.c_str();
}

void ValuesBuilder::Order()
{
    m_placed.assign(m_count, 0);
    m_order.clear();
    while (m_order.size() < m_count) {
        std::size_t ready = m_count;
        // Takes the earliest unplaced assignment whose text holds no other unplaced name. With
        // DL=1 set before L=2, DL waits for L, which gives "L=2, DL=1".
        for (std::size_t i = 0; i < m_count && ready == m_count; ++i) {
            bool waits = false;
            for (std::size_t other = 0; other < m_count && !m_placed[i] && !waits; ++other) {
                waits = other != i && !m_placed[other] &&
                        m_assignments[i].text.find(m_assignments[other].name) != std::string::npos;
            }
            ready = m_placed[i] || waits ? m_count : i;
        }
        if (ready == m_count) {
            // The rest wait for one another, as a="b" and b="a" do.
            break;
        }
        m_placed[ready] = 1;
        m_order.push_back(ready);
    }
}

}  // namespace kovra::capi
