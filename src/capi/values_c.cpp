// Values texts built from names and values, so that a host need not know how the
// library searches one.
#include <memory>

#include "capi/calls.h"

using namespace kovra::capi;

namespace {

// Refuses a name, or a value for the reason already found, else runs set.
template <class Set>
kovra_result SetValue(const char* function, kovra_values* values, const char* name, const char* refusal, Set&& set)
{
    return Call(function, values, [&](ValuesBuilder& builder) {
        if (!name) {
            return NullArgument("name");
        }
        if (const char* reason = ValuesBuilder::RefuseName(name)) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "'%s': %s", name, reason);
        }
        if (refusal) {
            return FailFormat(KOVRA_ERROR_ARGUMENT, "the value of %s %s", name, refusal);
        }
        set(builder);
        return Succeed();
    });
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_values_new(kovra_values** values)
{
    return New(__func__, values, [] { return std::make_unique<ValuesBuilder>(); });
}

kovra_result KOVRA_CALL kovra_values_destroy(kovra_values* values)
{
    return Destroy(__func__, values);
}

kovra_result KOVRA_CALL kovra_values_set_number(kovra_values* values, const char* name, double value)
{
    return SetValue(__func__, values, name, ValuesBuilder::RefuseNumber(value),
                    [&](ValuesBuilder& builder) { builder.SetNumber(name, value); });
}

kovra_result KOVRA_CALL kovra_values_set_string(kovra_values* values, const char* name, const char* value)
{
    return SetValue(__func__, values, name, ValuesBuilder::RefuseString(value),
                    [&](ValuesBuilder& builder) { builder.SetString(name, value); });
}

kovra_result KOVRA_CALL kovra_values_clear(kovra_values* values)
{
    return Call(__func__, values, [](ValuesBuilder& builder) { builder.Clear(); });
}

kovra_result KOVRA_CALL kovra_values_text(kovra_values* values, const char** text)
{
    return Call(__func__, values, [&](ValuesBuilder& builder) {
        if (!text) {
            return NullArgument("text");
        }
        const char* composed = builder.Compose();
        if (!composed) {
            return Fail(KOVRA_ERROR_ARGUMENT, "no values text gives each parameter its own value, since their names "
                                              "and values contain one another");
        }
        *text = composed;
        return Succeed();
    });
}

}
