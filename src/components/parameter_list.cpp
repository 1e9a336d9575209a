#include "components/parameter_list.h"

#include "foundation/fold.h"
#include "kovra/zo.h"

namespace kovra::detail {

namespace {

void MergeInto(const CzoCondition& condition, std::vector<OwnedText>& names,
               std::unordered_set<std::string>& folded)
{
    // A name is listed in both or in neither, even when memory runs out between them.
    const int count = condition.GetParameterCount();
    for (int i = 0; i < count; ++i) {
        const char* name = condition.GetParameter(i);
        if (!name) {
            continue;
        }
        std::string key = FoldedKey(name);
        if (folded.count(key) != 0) {
            continue;
        }
        names.emplace_back(name);
        try {
            folded.insert(std::move(key));
        } catch (...) {
            names.pop_back();
            throw;
        }
    }
}

}  // namespace

ParameterList& ParameterList::operator=(ParameterList&& other) noexcept
{
    StopWatching();
    m_waiting = std::move(other.m_waiting);
    m_names = std::move(other.m_names);
    m_folded = std::move(other.m_folded);
    for (CzoCondition* condition : m_waiting) {
        ConditionInternals::SetWatcher(*condition, this);
    }
    return *this;
}

void ParameterList::Merge(const CzoCondition& condition)
{
    TakeInWaiting();
    MergeInto(condition, m_names, m_folded);
}

void ParameterList::Add(CzoCondition& condition)
{
    m_waiting.push_back(&condition);
    ConditionInternals::SetWatcher(condition, this);
}

// A condition partly taken in when memory ran out stays first in the wait; taking it
// in again adds only the names still missing, in the same order.
void ParameterList::TakeInWaiting() const
{
    std::size_t done = 0;
    try {
        for (; done < m_waiting.size(); ++done) {
            MergeInto(*m_waiting[done], m_names, m_folded);
            ConditionInternals::SetWatcher(*m_waiting[done], nullptr);
        }
    } catch (...) {
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(done));
        throw;
    }
    m_waiting.clear();
}

void ParameterList::StopWatching() noexcept
{
    for (CzoCondition* condition : m_waiting) {
        ConditionInternals::SetWatcher(*condition, nullptr);
    }
    m_waiting.clear();
}

void ParameterList::Clear() noexcept
{
    StopWatching();
    m_names.clear();
    m_folded.clear();
}

int ParameterList::Count() const
{
    TakeInWaiting();
    return static_cast<int>(m_names.size());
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
    TakeInWaiting();
    return name && m_folded.count(FoldedKey(name)) != 0;
}

}  // namespace kovra::detail
