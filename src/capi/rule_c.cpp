// Rules, borrowed from their components; a rule's condition is borrowed from the rule.
#include "capi/calls.h"
#include "capi/objects.h"

using namespace kovra::capi;

extern "C" {

// Passes on the pointer from GetFile without copying the text, so kovra_free is not meant for it.
kovra_result KOVRA_CALL kovra_rule_file(const kovra_rule* rule, const char** file)
{
    return Run(__func__, [&] {
        const CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        if (!file) {
            return NullArgument("file");
        }
        *file = object->GetFile();
        return Succeed();
    });
}

// The file argument may be null as far as this function is concerned; it goes to SetFile
// unchecked.
kovra_result KOVRA_CALL kovra_rule_set_file(kovra_rule* rule, const char* file)
{
    return Run(__func__, [&] {
        CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        object->SetFile(file);
        return Succeed();
    });
}

// The handle names the condition object inside the rule, found through the address of the
// reference GetCondition returns. Repeated calls find that address in the table and give the same
// handle. With the rule as its owner, the handle ends when the rule's does, and
// kovra_condition_destroy refuses it.
kovra_result KOVRA_CALL kovra_rule_condition(kovra_rule* rule, kovra_condition** condition)
{
    return Run(__func__, [&] {
        CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        if (!condition) {
            return NullArgument("condition");
        }
        *condition = HandleOf<kovra_condition>(Kind::Condition, &object->GetCondition(), Raw(rule));
        return Succeed();
    });
}

// Works through the rule and leaves the handle table alone, so a condition handle taken earlier
// stays registered.
kovra_result KOVRA_CALL kovra_rule_set_condition(kovra_rule* rule, const char* condition)
{
    return Run(__func__, [&] {
        CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        object->SetCondition(condition);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_rule_data(const kovra_rule* rule, int* data)
{
    return Run(__func__, [&] {
        const CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        if (!data) {
            return NullArgument("data");
        }
        *data = object->GetData();
        return Succeed();
    });
}

// Any int is accepted, zero and negative values included, and handed to SetData unchanged.
kovra_result KOVRA_CALL kovra_rule_set_data(kovra_rule* rule, int data)
{
    return Run(__func__, [&] {
        CKovraComponentItem* object = FindRule(rule);
        if (!object) {
            return BadHandle("rule");
        }
        object->SetData(data);
        return Succeed();
    });
}

}
