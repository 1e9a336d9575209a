/*
 * Turns one checked pick into the three outs of a C function. CheckPickOuts has to pass first,
 * since HandOut writes file and doubtful without a test; both HandOutCheckedPick forms then pick
 * through CKovraPickTrace and differ only in how they tell that there are no values.
 */
#include "capi/checked_pick.h"

#include "capi/calls.h"
#include "kovra/pick_trace.h"

namespace kovra::capi {

kovra_result CheckPickOuts(const char** file, const int* doubtful) noexcept
{
    if (!file) {
        return NullArgument("file");
    }
    if (!doubtful) {
        return NullArgument("doubtful");
    }
    // Returned without Succeed, so the thread's message stays as it was.
    return KOVRA_OK;
}

namespace {

void HandOut(bool hasValues, const CKovraComponentItem* picked, bool doubt, const char** file, int* status,
             int* doubtful)
{
    *file = picked ? picked->GetFile() : nullptr;
    *doubtful = doubt ? 1 : 0;
    // Missing values are tested before the pick, so they are not reported as no match.
    Store(status, !hasValues ? KOVRA_STATUS_NO_VALUES : (picked ? KOVRA_STATUS_MATCHED : KOVRA_STATUS_NO_MATCH));
}

}  // namespace

void HandOutCheckedPick(CKovraComponent& component, const char* values, const char** file, int* status,
                        int* doubtful)
{
    bool doubt = false;
    const CKovraComponentItem* picked = CKovraPickTrace::PickChecked(component, values, doubt);
    HandOut(values != nullptr, picked, doubt, file, status, doubtful);
}

void HandOutCheckedPick(CKovraComponent& component, CKovraValues& values, const char** file, int* status,
                        int* doubtful)
{
    bool doubt = false;
    const CKovraComponentItem* picked = CKovraPickTrace::PickChecked(component, values, doubt);
    HandOut(values.GetText() != nullptr, picked, doubt, file, status, doubtful);
}

}  // namespace kovra::capi
