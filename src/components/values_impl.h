#ifndef KOVRA_COMPONENTS_VALUES_IMPL_H
#define KOVRA_COMPONENTS_VALUES_IMPL_H

// A values object's state, shared with the checked pick, which reads the values that a
// pick through it found.

#include "conditions/values_cache.h"
#include "kovra/values.h"

struct CKovraValues::Impl {
    kovra::detail::ValuesCache cache;
};

#endif
