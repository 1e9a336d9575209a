#include "components/parameter_list.h"

#include "foundation/fold.h"
#include "kovra/zo.h"

namespace kovra::detail {

void ParameterList::Merge(const CzoCondition& condition)
{
    const int count = condition.GetParameterCount();
    for (int i = 0; i < count; ++i) {
        const char* name = condition.GetParameter(i);
        if (name && m_folded.insert(FoldedKey(name)).second) {
            m_names.emplace_back(name);
        }
    }
}

void ParameterList::Clear()
{
    m_names.clear();
    m_folded.clear();
}

const char* ParameterList::Get(int index) const
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return m_names[static_cast<std::size_t>(index)].Get();
}

bool ParameterList::Contains(const char* name) const
{
    return name && m_folded.count(FoldedKey(name)) != 0;
}

}  // namespace kovra::detail
