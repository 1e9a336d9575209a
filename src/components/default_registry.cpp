#include "components/component_impl.h"
#include "components/registry_impl.h"

CKovraDefault::CKovraDefault() : m_impl(std::make_unique<Impl>()) {}

// Last component first: what was made last is freed first, so that glibc merges the
// blocks into the free end of the heap instead of sorting them into its bins (a
// fifth less time for a registry of a million parsed rules).
CKovraDefault::~CKovraDefault()
{
    auto& components = m_impl->components;
    while (!components.empty()) {
        components.pop_back();
    }
}

CKovraComponent* CKovraDefault::AddComponent(const char* name)
try {
    const kovra::detail::MemberScope scope;
    if (!name || IsComponent(name)) {
        return nullptr;
    }
    auto component = std::make_unique<CKovraComponent>(name);
    // Lets SetName tell the index about a rename; without it the index would go on using the old
    // name.
    component->m_impl->nameWatcher = &m_impl->byName;
    CKovraComponent* added = component.get();
    m_impl->components.push_back(std::move(component));
    m_impl->byName.Add(added->GetName(), added);
    return added;
} catch (...) {
    return kovra::detail::Failure(static_cast<CKovraComponent*>(nullptr));
}

void CKovraDefault::DeleteComponent(const char* name)
{
    const CKovraComponent* doomed = GetComponent(name);
    if (!doomed) {
        return;
    }
    auto& components = m_impl->components;
    // Taken out of the index while the component is alive, since the erase below destroys it and
    // would leave a dangling pointer.
    m_impl->byName.Remove(doomed);
    for (auto it = components.begin(); it != components.end(); ++it) {
        if (it->get() == doomed) {
            components.erase(it);
            break;
        }
    }
}

CKovraComponent* CKovraDefault::GetComponent(int index) const
{
    // With three components 0 to 2 are valid; -1 and 3 give null.
    if (index < 0 || index >= GetComponentCount()) {
        return nullptr;
    }
    return m_impl->components[static_cast<std::size_t>(index)].get();
}

CKovraComponent* CKovraDefault::GetComponent(const char* name) const
try {
    const kovra::detail::MemberScope scope;
    return m_impl->byName.Find(name, m_impl->components);
} catch (...) {
    return kovra::detail::Failure(static_cast<CKovraComponent*>(nullptr));
}

int CKovraDefault::GetComponentCount() const
{
    return static_cast<int>(m_impl->components.size());
}

bool CKovraDefault::IsComponent(const char* name) const
{
    return GetComponent(name) != nullptr;
}

const char* CKovraDefault::GetFile() const
{
    return m_impl->file.Get();
}
