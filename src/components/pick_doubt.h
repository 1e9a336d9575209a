#ifndef KOVRA_COMPONENTS_PICK_DOUBT_H
#define KOVRA_COMPONENTS_PICK_DOUBT_H

// Whether a pick deserves a second look, decided without recording it: what
// CKovraPickTrace::IsDoubtful gives after tracing the same pick, for hosts that warn
// only then and trace only to say why. It reads the values text as the trace does
// (one lookup per parameter spelling, the pieces between "," and ";") and explains
// only the rules tried that name a parameter without a usable value.

#include <string_view>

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

}  // namespace kovra::detail

#endif
