#ifndef KOVRA_COMPONENTS_REGISTRY_IMPL_H
#define KOVRA_COMPONENTS_REGISTRY_IMPL_H

// The defaults registry's state, shared by its lookups and its file reading and writing.

#include <memory>
#include <vector>

#include "foundation/name_index.h"
#include "foundation/no_throw.h"
#include "foundation/owned_text.h"
#include "kovra/kovra.h"

struct CKovraDefault::Impl {
    // Declared before the components, which report their renames to it.
    kovra::detail::FoldedNameIndex<CKovraComponent> byName;
    // In registry order.
    std::vector<std::unique_ptr<CKovraComponent>> components;
    kovra::detail::OwnedText file;
    kovra::detail::LastError lastError;
};

#endif
