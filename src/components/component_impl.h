#ifndef KOVRA_COMPONENTS_COMPONENT_IMPL_H
#define KOVRA_COMPONENTS_COMPONENT_IMPL_H

// A component's state, shared with the registry so that the registry can watch the
// component's renames.

#include <memory>
#include <vector>

#include "components/parameter_list.h"
#include "components/rule_picker.h"
#include "foundation/name_index.h"
#include "foundation/owned_text.h"
#include "kovra/kovra.h"

struct CKovraComponent::Impl {
    kovra::detail::OwnedText name;
    // In the order the rules are tried.
    std::vector<std::unique_ptr<CKovraComponentItem>> rules;
    kovra::detail::ParameterList parameters{rules};
    // The name index of the registry that owns the component; told of every rename.
    kovra::detail::NameWatcher* nameWatcher = nullptr;
    kovra::detail::RulePicker picker;
};

#endif
