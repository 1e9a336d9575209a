#ifndef KOVRA_CONDITIONS_VALUES_TEXT_H
#define KOVRA_CONDITIONS_VALUES_TEXT_H

// Reading one parameter's value out of a parameter values text such as
// «Size=4, Type="Gate"; Lined=BLANK». The text is searched, not tokenised.

#include <string>

namespace kovra::detail {

struct ParameterValue {
    int kind = 0;          // NODE_BLANK, NODE_STRING or NODE_NUMERIC
    double number = 0.0;   // for NODE_NUMERIC
    std::string text;      // for NODE_STRING, untrimmed
};

// The value that the first «name = value» of the text gives; the name is matched
// byte for byte as a plain substring. False for a null text, no assignment, an empty
// value or an unterminated string, and for an empty name, which matches everywhere
// and so can never be told apart from an assignment.
bool FindParameterValue(const char* values, const char* name, ParameterValue& value);

}  // namespace kovra::detail

#endif
