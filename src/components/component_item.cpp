#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "components/stored_rules.h"
#include "conditions/condition_internals.h"
#include "foundation/no_throw.h"
#include "foundation/owned_text.h"
#include "kovra/kovra.h"

namespace {

// A rule's state. Its file name is its own copy, or a text in the component's store
// that a rule read from a file keeps where it is.
struct RuleState {
    RuleState() = default;
    // The condition made with its text, in one step.
    explicit RuleState(const char* conditionText) : condition(conditionText) {}
    RuleState(const RuleState&) = delete;
    RuleState& operator=(const RuleState&) = delete;
    ~RuleState()
    {
        if (ownsFile) {
            delete[] file;
        }
    }

    CzoCondition condition;
    char* file = nullptr;
    int data = 0;
    bool ownsFile = false;
    // Built in its component's store: the rule destroys it, the store frees it.
    bool stored = false;
};

// Where the next rule constructed on this thread puts its state, when MakeStoredRule
// builds it.
struct Placement {
    void* state;
    char* file;
    const char* condition;
    void* conditionPlace;
};
thread_local const Placement* t_placement = nullptr;

constexpr std::size_t RoundUp(std::size_t size, std::size_t alignment)
{
    return (size + alignment - 1) / alignment * alignment;
}

constexpr std::size_t kStateOffset = RoundUp(sizeof(CKovraComponentItem), alignof(RuleState));
constexpr std::size_t kStoredRuleSize =
    RoundUp(kStateOffset + sizeof(RuleState), alignof(CKovraComponentItem) > alignof(RuleState)
                                                  ? alignof(CKovraComponentItem)
                                                  : alignof(RuleState));

}  // namespace

struct CKovraComponentItem::Impl : RuleState {
    using RuleState::RuleState;
};

namespace kovra::detail {

std::size_t StoredRuleSize() noexcept
{
    return kStoredRuleSize;
}

CKovraComponentItem* MakeStoredRule(void* place, char* file, const char* condition, void* conditionPlace)
{
    const Placement placement{static_cast<unsigned char*>(place) + kStateOffset, file, condition, conditionPlace};
    t_placement = &placement;
    return new (place) CKovraComponentItem();
}

}  // namespace kovra::detail

CKovraComponentItem::CKovraComponentItem()
    : m_impl([] {
          static_assert(sizeof(Impl) == sizeof(RuleState) && alignof(Impl) == alignof(RuleState),
                        "a stored rule's state takes the room its layout gives it");
          const Placement* placement = std::exchange(t_placement, nullptr);
          if (!placement) {
              return std::make_unique<Impl>();
          }
          kovra::detail::ConditionInternals::PlaceNext(placement->conditionPlace);
          std::unique_ptr<Impl> impl(new (placement->state) Impl(placement->condition));
          impl->stored = true;
          impl->file = placement->file;
          return impl;
      }())
{
}

// Delegates first so that m_impl exists when the setters use it.
CKovraComponentItem::CKovraComponentItem(const char* file, const char* condition) : CKovraComponentItem()
{
    SetFile(file);
    SetCondition(condition);
}

CKovraComponentItem::~CKovraComponentItem()
{
    if (m_impl->stored) {
        m_impl.release()->~Impl();
    }
}

void CKovraComponentItem::SetCondition(const char* condition)
try {
    const kovra::detail::MemberScope scope;
    m_impl->condition.SetCondition(condition);
} catch (...) {
    kovra::detail::Failure();
}

// Gives the rule's own condition, not a copy: changes made through it take effect in the rule
// without passing through SetCondition.
CzoCondition& CKovraComponentItem::GetCondition()
{
    return m_impl->condition;
}

void CKovraComponentItem::SetFile(const char* file)
try {
    const kovra::detail::MemberScope scope;
    RuleState& state = *m_impl;
    const std::size_t length = file ? std::strlen(file) : 0;
    // A name no longer than the one the rule owns is copied into its block, as an
    // owned text is (the rule's own GetFile may be passed).
    if (length > 0 && state.ownsFile && length <= std::strlen(state.file)) {
        std::memmove(state.file, file, length + 1);
        return;
    }
    char* copy = length > 0 ? kovra::detail::DuplicateText(file, length) : nullptr;
    if (state.ownsFile) {
        delete[] state.file;
    }
    state.file = copy;
    state.ownsFile = copy != nullptr;
} catch (...) {
    kovra::detail::Failure();
}

const char* CKovraComponentItem::GetFile() const
{
    return m_impl->file;
}

void CKovraComponentItem::SetData(int data)
{
    m_impl->data = data;
}

int CKovraComponentItem::GetData() const
{
    return m_impl->data;
}
