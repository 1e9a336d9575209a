#ifndef KOVRA_COMPONENTS_COMPONENT_PICKER_H
#define KOVRA_COMPONENTS_COMPONENT_PICKER_H

// A component's rule picker, made by its first pick: most components of a large
// registry are never picked from, and a picker keeps a couple of hundred bytes of
// buffers even before it picks. Until it is made the rules have nothing compiled, as
// after RulePicker::RulesChanged.

#include <memory>
#include <optional>

#include "components/rule_picker.h"

namespace kovra::detail {

class ComponentPicker {
public:
    using Rules = RulePicker::Rules;

    // As RulePicker's; making the picker throws std::bad_alloc as a pick may.
    CKovraComponentItem* FirstMatch(const Rules& rules, const char* values) { return Made().FirstMatch(rules, values); }
    CKovraComponentItem* FirstMatch(const Rules& rules, ValuesCache& values) { return Made().FirstMatch(rules, values); }
    CKovraComponentItem* FirstMatch(const Rules& rules, const char* values, std::optional<bool>& doubtful)
    {
        return Made().FirstMatch(rules, values, doubtful);
    }
    CKovraComponentItem* FirstMatch(const Rules& rules, ValuesCache& values, std::optional<bool>& doubtful)
    {
        return Made().FirstMatch(rules, values, doubtful);
    }
    void RulesChanged() noexcept
    {
        if (m_picker) {
            m_picker->RulesChanged();
        }
    }

private:
    RulePicker& Made()
    {
        if (!m_picker) {
            m_picker = std::make_unique<RulePicker>();
        }
        return *m_picker;
    }

    std::unique_ptr<RulePicker> m_picker;
};

}  // namespace kovra::detail

#endif
