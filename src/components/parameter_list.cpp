#include "components/parameter_list.h"

#include "foundation/fold.h"
#include "kovra/zo.h"

namespace kovra::detail {

void ParameterList::MergeInto(const CzoCondition& condition, std::unique_ptr<Names>& names)
{
    // A name is listed in both or in neither, even when memory runs out between them.
    const int count = condition.GetParameterCount();
    for (int i = 0; i < count; ++i) {
        const char* name = condition.GetParameter(i);
        if (!name) {
            continue;
        }
        std::string key = FoldedKey(name);
        if (!names) {
            names = std::make_unique<Names>();
        } else if (names->folded.count(key) != 0) {
            continue;
        }
        names->list.emplace_back(name);
        try {
            names->folded.insert(std::move(key));
        } catch (...) {
            names->list.pop_back();
            throw;
        }
    }
}

ParameterList& ParameterList::operator=(ParameterList&& other) noexcept
{
    StopWatching();
    m_names = std::move(other.m_names);
    return *this;
}

CzoCondition& ParameterList::Waiting(std::size_t nth) const
{
    return m_rules[m_rules.size() - m_waiting + nth]->GetCondition();
}

void ParameterList::Merge(const CzoCondition& condition)
{
    TakeInWaiting();
    MergeInto(condition, m_names);
}

void ParameterList::AddLast(CzoCondition& condition) noexcept
{
    ++m_waiting;
    ConditionInternals::SetWatcher(condition, this);
}

// A rule partly taken in when memory ran out stays the first waiting; taking it in
// again adds only the names still missing, in the same order.
void ParameterList::TakeInWaiting() const
{
    for (; m_waiting > 0; --m_waiting) {
        CzoCondition& condition = Waiting(0);
        MergeInto(condition, m_names);
        ConditionInternals::SetWatcher(condition, nullptr);
    }
}

void ParameterList::StopWatching() noexcept
{
    for (; m_waiting > 0; --m_waiting) {
        ConditionInternals::SetWatcher(Waiting(0), nullptr);
    }
}

void ParameterList::Clear() noexcept
{
    StopWatching();
    m_names.reset();
}

int ParameterList::Count() const
{
    TakeInWaiting();
    return m_names ? static_cast<int>(m_names->list.size()) : 0;
}

const char* ParameterList::Get(int index) const
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return m_names->list[static_cast<std::size_t>(index)].Get();
}

bool ParameterList::Contains(const char* name) const
{
    TakeInWaiting();
    return name && m_names && m_names->folded.count(FoldedKey(name)) != 0;
}

}  // namespace kovra::detail
