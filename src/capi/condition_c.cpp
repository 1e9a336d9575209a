// Conditions: the caller's own, or the condition of a rule, borrowed from the rule.
#include <memory>

#include "capi/calls.h"

using namespace kovra::capi;

extern "C" {

// Makes, destroys, edits and evaluates conditions through C handles, with each entry point passing
// a small lambda to a shared wrapper that turns the handle into a CzoCondition. A condition made
// here is the caller's to destroy, while one borrowed from a rule takes the same reads and edits
// but ends with its rule. Calls that take a const handle work on a const CzoCondition.
kovra_result KOVRA_CALL kovra_condition_new(const char* text, kovra_condition** condition)
{
    return New(__func__, condition, [&] { return std::make_unique<CzoCondition>(text); });
}

kovra_result KOVRA_CALL kovra_condition_destroy(kovra_condition* condition)
{
    // The text is for a condition borrowed from a rule: the rule holds that object itself, so
    // destroying it here would destroy it twice.
    return Destroy(__func__, condition, "the condition belongs to a rule, which destroys it");
}

kovra_result KOVRA_CALL kovra_condition_set_text(kovra_condition* condition, const char* text)
{
    return Call(__func__, condition, [&](CzoCondition& c) { c.SetCondition(text); });
}

kovra_result KOVRA_CALL kovra_condition_text(const kovra_condition* condition, const char** text)
{
    return Get(__func__, condition, text, [](const CzoCondition& c) { return c.GetCondition(); });
}

kovra_result KOVRA_CALL kovra_condition_parameter_count(const kovra_condition* condition, int* count)
{
    return Get(__func__, condition, count, [](const CzoCondition& c) { return c.GetParameterCount(); });
}

kovra_result KOVRA_CALL kovra_condition_parameter(const kovra_condition* condition, int index, const char** name)
{
    // Call is used instead of Get because ParameterAt takes the out-parameter itself and returns
    // the result code.
    return Call(__func__, condition, [&](const CzoCondition& c) { return ParameterAt(c, index, name); });
}

kovra_result KOVRA_CALL kovra_condition_result(kovra_condition* condition, const char* values, double* result)
{
    return Get(__func__, condition, result, [&](CzoCondition& c) { return c.Result(values); });
}

kovra_result KOVRA_CALL kovra_condition_test_text(kovra_condition* condition, const char** text)
{
    return Get(__func__, condition, text, [](CzoCondition& c) { return c.GetTestCondition(); });
}

}
