#ifndef KOVRA_COMPONENTS_COMPONENT_IMPL_H
#define KOVRA_COMPONENTS_COMPONENT_IMPL_H

// A component's state, shared with the registry so that the registry can watch the
// component's renames.

#include <memory>
#include <vector>

#include "components/parameter_list.h"
#include "components/component_picker.h"
#include "components/stored_rules.h"
#include "foundation/name_index.h"
#include "foundation/owned_text.h"
#include "kovra/kovra.h"

struct CKovraComponent::Impl {
    kovra::detail::OwnedText name;
    // In the order the rules are tried.
    std::vector<std::unique_ptr<CKovraComponentItem>> rules;
    // Where the rules read from a file live; destroys them before the list goes.
    kovra::detail::RuleStore store{rules};
    kovra::detail::ParameterList parameters{rules};
    // The name index of the registry that owns the component; told of every rename.
    kovra::detail::NameWatcher* nameWatcher = nullptr;
    kovra::detail::ComponentPicker picker;

    // Appends rules read from a file, built in a new block of the store. Throws
    // std::bad_alloc, leaving the rules built so far.
    void AppendRead(const kovra::detail::RuleTexts& texts);
};

#endif
