#ifndef KOVRA_CAPI_CHECKED_PICK_H
#define KOVRA_CAPI_CHECKED_PICK_H

// A pick handed out with whether a trace of it would find it doubtful, shared by every
// way the C interface takes the values (a text, a builder, parsed values).

#include "kovra/kovra.h"
#include "kovra/kovra_c.h"
#include "kovra/values.h"

namespace kovra::capi {

// KOVRA_OK when both required outs are given; KOVRA_ERROR_ARGUMENT naming the first null one.
kovra_result CheckPickOuts(const char** file, const int* doubtful) noexcept;

// Picks for the values text (null: no values) and hands out the picked rule's file,
// the status and the doubt, the outs checked before (status may be null). Throws
// std::bad_alloc.
void HandOutCheckedPick(CKovraComponent& component, const char* values, const char** file, int* status,
                        int* doubtful);

// The same through values read once.
void HandOutCheckedPick(CKovraComponent& component, CKovraValues& values, const char** file, int* status,
                        int* doubtful);

}  // namespace kovra::capi

#endif
