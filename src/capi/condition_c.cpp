// Conditions: the caller's own, or the condition of a rule, borrowed from the rule.
#include <memory>

#include "capi/calls.h"
#include "capi/objects.h"

using namespace kovra::capi;

extern "C" {

// The new object stays in a unique_ptr until the handle table knows it, because HandleOf can throw
// std::bad_alloc. In that case the object is freed and *condition is left unwritten. The text goes
// to the constructor without a null check here.
kovra_result KOVRA_CALL kovra_condition_new(const char* text, kovra_condition** condition)
{
    return Run(__func__, [&] {
        if (!condition) {
            return NullArgument("condition");
        }
        auto created = std::make_unique<CzoCondition>(text);
        *condition = HandleOf<kovra_condition>(Kind::Condition, created.get());
        // Only now does the handle stand for the object. Releasing before HandleOf had returned
        // would leak the object on a throw.
        created.release();
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_condition_destroy(kovra_condition* condition)
{
    return Run(__func__, [&] {
        CzoCondition* object = FindCondition(condition);
        if (!object) {
            return BadHandle("condition");
        }
        // A rule's condition is registered by the address of what the rule's GetCondition() refers
        // to, so it was not made by kovra_condition_new and must not reach the delete below.
        if (OwnerOf(Raw(condition)) != kNoHandle) {
            return Fail(KOVRA_ERROR_STATE, "the condition belongs to a rule, which destroys it");
        }
        // Forgetting comes before the delete: a later object could get the same address, and
        // Register would then find the old entry and return the old handle.
        Forget(Kind::Condition, object);
        delete object;
        return Succeed();
    });
}

// On a borrowed handle this changes the rule's own condition, since the handle names that object
// and not a copy.
kovra_result KOVRA_CALL kovra_condition_set_text(kovra_condition* condition, const char* text)
{
    return Run(__func__, [&] {
        CzoCondition* object = FindCondition(condition);
        if (!object) {
            return BadHandle("condition");
        }
        object->SetCondition(text);
        return Succeed();
    });
}

// Hands through the pointer GetCondition returns without copying the text.
kovra_result KOVRA_CALL kovra_condition_text(const kovra_condition* condition, const char** text)
{
    return Run(__func__, [&] {
        const CzoCondition* object = FindCondition(condition);
        if (!object) {
            return BadHandle("condition");
        }
        if (!text) {
            return NullArgument("text");
        }
        *text = object->GetCondition();
        return Succeed();
    });
}

// The lookup may give null, so the helper gets the argument's name along with the pointer.
kovra_result KOVRA_CALL kovra_condition_parameter_count(const kovra_condition* condition, int* count)
{
    return Run(__func__, [&] { return ParameterCount(FindCondition(condition), "condition", count); });
}

kovra_result KOVRA_CALL kovra_condition_parameter(const kovra_condition* condition, int index, const char** name)
{
    return Run(__func__, [&] { return ParameterName(FindCondition(condition), "condition", index, name); });
}

// The output pointer is checked before Result runs, so nothing is evaluated without a place for
// the answer. The values string is passed on as it came.
kovra_result KOVRA_CALL kovra_condition_result(kovra_condition* condition, const char* values, double* result)
{
    return Run(__func__, [&] {
        CzoCondition* object = FindCondition(condition);
        if (!object) {
            return BadHandle("condition");
        }
        if (!result) {
            return NullArgument("result");
        }
        *result = object->Result(values);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_condition_test_text(kovra_condition* condition, const char** text)
{
    return Run(__func__, [&] {
        CzoCondition* object = FindCondition(condition);
        if (!object) {
            return BadHandle("condition");
        }
        if (!text) {
            return NullArgument("text");
        }
        *text = object->GetTestCondition();
        return Succeed();
    });
}

}
