// Rules, borrowed from their components; a rule's condition is borrowed from the rule.
#include "capi/calls.h"

using namespace kovra::capi;

extern "C" {

// Reads and changes the file, condition and data of a rule through its handle. Rules are neither
// made nor destroyed here, since they belong to their component. A condition handle from
// kovra_rule_condition names the rule's own condition object, so an edit through it changes the
// rule.
kovra_result KOVRA_CALL kovra_rule_file(const kovra_rule* rule, const char** file)
{
    return Get(__func__, rule, file, [](const CKovraComponentItem& r) { return r.GetFile(); });
}

kovra_result KOVRA_CALL kovra_rule_set_file(kovra_rule* rule, const char* file)
{
    return Call(__func__, rule, [&](CKovraComponentItem& r) { r.SetFile(file); });
}

kovra_result KOVRA_CALL kovra_rule_condition(kovra_rule* rule, kovra_condition** condition)
{
    // The rule's handle becomes the owner, so forgetting the rule ends the condition's handle too,
    // and kovra_condition_destroy does not treat it as the caller's.
    return Get(__func__, rule, condition,
               [&](CKovraComponentItem& r) { return HandleOf<kovra_condition>(&r.GetCondition(), Raw(rule)); });
}

kovra_result KOVRA_CALL kovra_rule_set_condition(kovra_rule* rule, const char* condition)
{
    return Call(__func__, rule, [&](CKovraComponentItem& r) { r.SetCondition(condition); });
}

kovra_result KOVRA_CALL kovra_rule_data(const kovra_rule* rule, int* data)
{
    return Get(__func__, rule, data, [](const CKovraComponentItem& r) { return r.GetData(); });
}

kovra_result KOVRA_CALL kovra_rule_set_data(kovra_rule* rule, int data)
{
    return Call(__func__, rule, [&](CKovraComponentItem& r) { r.SetData(data); });
}

}
