// Parsed values: one values text read once for many picks, and the batch picks.
#include <memory>
#include <type_traits>
#include <vector>

#include "capi/calls.h"
#include "capi/checked_pick.h"

using namespace kovra::capi;

namespace {

// The objects behind count handles, checked before any pick; KOVRA_OK, or the failure
// for a null array, a negative count or the first handle that names nothing. The
// thread's buffer keeps its memory from one batch to the next.
template <class CHandle>
kovra_result Resolve(CHandle* const* handles, int count, const char** files,
                     std::vector<typename HandleTraits<CHandle>::Object*>& objects)
{
    // Comes before the cast to size_t below, where a count of -1 would turn into a huge size.
    if (count < 0) {
        return FailFormat(KOVRA_ERROR_ARGUMENT, "a negative count %d", count);
    }
    // An empty batch needs no arrays, so null is refused only when count is above zero. When both
    // arrays are missing, the message names the handles.
    if (count > 0 && (!handles || !files)) {
        return NullArgument(!handles ? "the handles" : "files");
    }
    // Pointers left from an earlier batch on this thread may still sit in the vector; the loop
    // overwrites each one before the caller can use it.
    objects.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i] = FindObject(handles[i]);
        // Stops at the first entry that FindObject cannot resolve, be it null, ended or of another
        // kind, before files or statuses are written. With live handles at 0 and 1 and a null at
        // 2, the message names entry 2.
        if (!objects[i]) {
            return FailFormat(KOVRA_ERROR_HANDLE, "entry %d is not a live %s handle", static_cast<int>(i),
                              HandleTraits<CHandle>::kName);
        }
    }
    return KOVRA_OK;
}

using RuleText = const char* (CKovraValues::*)(CKovraComponent&, int*);

// The shared body of the file pick and the condition pick, which differ only in the CKovraValues
// member passed as select. The component is resolved first, then values, then text is checked, and
// this order decides which failure is reported when several arguments are bad. The status pointer
// goes on to select unchecked.
kovra_result PickOne(const char* function, kovra_component* component, kovra_parsed_values* values,
                     const char** text, int* status, RuleText select)
{
    return Call(function, component, [&](CKovraComponent& picked) {
        // Call resolves only the handle it is given, so the second handle has to be looked up
        // here.
        CKovraValues* found = FindObject(values);
        if (!found) {
            return BadHandle("values");
        }
        // Checked before the pick runs, because its result is written straight through text.
        if (!text) {
            return NullArgument("the out-parameter");
        }
        *text = (found->*select)(picked, status);
        return Succeed();
    });
}

}  // namespace

extern "C" {

kovra_result KOVRA_CALL kovra_parsed_values_new(const char* text, kovra_parsed_values** values)
{
    return New(__func__, values, [text] { return std::make_unique<CKovraValues>(text); });
}

kovra_result KOVRA_CALL kovra_parsed_values_destroy(kovra_parsed_values* values)
{
    return Destroy(__func__, values);
}

kovra_result KOVRA_CALL kovra_parsed_values_set_text(kovra_parsed_values* values, const char* text)
{
    // SetText tells of failure only by returning false, which is reported as out of memory.
    return Call(__func__, values, [&](CKovraValues& v) { return v.SetText(text) ? Succeed() : OutOfMemory(); });
}

kovra_result KOVRA_CALL kovra_parsed_values_text(const kovra_parsed_values* values, const char** text)
{
    return Get(__func__, values, text, [](const CKovraValues& v) { return v.GetText(); });
}

kovra_result KOVRA_CALL kovra_component_pick_file(kovra_component* component, kovra_parsed_values* values,
                                                  const char** file, int* status)
{
    return PickOne(__func__, component, values, file, status, &CKovraValues::GetFile);
}

kovra_result KOVRA_CALL kovra_component_pick_condition(kovra_component* component, kovra_parsed_values* values,
                                                       const char** condition, int* status)
{
    return PickOne(__func__, component, values, condition, status, &CKovraValues::GetCondition);
}

kovra_result KOVRA_CALL kovra_component_pick_file_checked(kovra_component* component, kovra_parsed_values* values,
                                                          const char** file, int* status, int* doubtful)
{
    return Call(__func__, component, [&](CKovraComponent& picked) {
        CKovraValues* found = FindObject(values);
        if (!found) {
            return BadHandle("values");
        }
        // The out-parameters are checked before the pick, so a refused call picks nothing and its
        // result code is returned as it is.
        if (const kovra_result refused = CheckPickOuts(file, doubtful); refused != KOVRA_OK) {
            return refused;
        }
        // The same helper serves kovra_component_get_file_checked, which passes it the values as
        // text where this call passes an object already parsed.
        HandOutCheckedPick(picked, *found, file, status, doubtful);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_component_pick_files(kovra_component* component, kovra_parsed_values* const* values,
                                                   int count, const char** files, int* statuses)
{
    return Call(__func__, component, [&](CKovraComponent& picked) {
        // Each thread has its own list, so concurrent batches do not overwrite each other's
        // pointers. The pointers count only for this call, since the objects may be destroyed
        // before the next one; Resolve fills the list again each time.
        thread_local std::vector<CKovraValues*> objects;
        const kovra_result resolved = Resolve(values, count, files, objects);
        if (resolved != KOVRA_OK) {
            return resolved;
        }
        // One component is tried against many values here, so GetFiles is called on the class and
        // not on one object; kovra_parsed_values_pick_files is the reverse.
        CKovraValues::GetFiles(picked, objects.data(), count, files, statuses);
        return Succeed();
    });
}

kovra_result KOVRA_CALL kovra_parsed_values_pick_files(kovra_parsed_values* values, kovra_component* const* components,
                                                       int count, const char** files, int* statuses)
{
    return Call(__func__, values, [&](CKovraValues& item) {
        // A separate list from the one in kovra_component_pick_files, as this one holds
        // components. It too is refilled by Resolve on each call.
        thread_local std::vector<CKovraComponent*> objects;
        const kovra_result resolved = Resolve(components, count, files, objects);
        if (resolved != KOVRA_OK) {
            return resolved;
        }
        // Runs on the one values object that Call resolved, with the components as the batch.
        item.GetFiles(objects.data(), count, files, statuses);
        return Succeed();
    });
}

}
