#ifndef KOVRA_COMPONENTS_PICK_DOUBT_H
#define KOVRA_COMPONENTS_PICK_DOUBT_H

// Whether a pick deserves a second look, decided without recording it: what
// CKovraPickTrace::IsDoubtful gives after tracing the same pick, for hosts that warn
// only then and trace only to say why. It reads the values text as the trace does
// (one lookup per parameter spelling, the pieces between "," and ";") and explains
// only the rules tried that name a parameter without a usable value.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "components/compiled_rules.h"
#include "conditions/values_cache.h"
#include "conditions/values_reading.h"
#include "conditions/values_text.h"
#include "kovra/kovra.h"

namespace kovra::detail {

// The VALUE_* state of the spelling in the values text (null allowed) as conditions
// read it, with the value, where it stands after the "=" and the name assigned;
// never VALUE_OTHER_CASE, which only tells why a value is missing.
int ReadValueState(const char* values, std::string_view spelling, ParameterValue& value, std::string_view& written,
                   std::string_view* assigned);

// Whether a condition gets a value in that state (VALUE_FOUND, VALUE_NUMBER_WITH_TEXT, VALUE_BARE_WORD).
bool IsUsableValueState(int state);

// picked is the rule the component picks for the values (null for none). Throws
// std::bad_alloc.
bool IsPickDoubtful(const CKovraComponent& component, const char* values, const CKovraComponentItem* picked);

// The same answer from a compiled form of the rules and the values of its slots that a
// pick just found in the values text: the spellings are the form's, kept sorted once per
// form; a spelling is read again only when some number in the text is followed by
// text. Allocates nothing once its buffers have grown to the component's size.
class FormPickDoubt {
public:
    using Rules = std::vector<std::unique_ptr<CKovraComponentItem>>;

    // Prepares for the form (alive while used). Throws std::bad_alloc.
    void Prepare(const CompiledRules& form);
    // For another form, or none.
    void Clear() noexcept;
    // slots holds the value of each of the form's slots in values (null: never
    // doubtful); rules are those the form was made from, picked one of them or null.
    // Throws std::bad_alloc.
    bool IsDoubtful(const CompiledRules& form, const Rules& rules, const char* values,
                    const std::vector<SlotValue>& slots, const CKovraComponentItem* picked);

private:
    bool IsSpelling(const CompiledRules& form, std::string_view name) const;
    bool NumberWithText(const CompiledRules& form, const char* values, const std::vector<SlotValue>& slots) const;
    // Whether the rule lacks a value and a value could make it hold.
    bool MissingValueCouldMatter(const CompiledRules& form, std::size_t rule, const std::vector<SlotValue>& slots);

    std::vector<std::uint32_t> m_bySpelling;  // the form's slots, by spelling ascending
    std::vector<WrittenAssignment> m_pieces;
    std::vector<const ParameterValue*> m_given;
    std::vector<double> m_results;
};

}  // namespace kovra::detail

#endif
