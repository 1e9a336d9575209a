#ifndef KOVRA_FOUNDATION_NO_THROW_H
#define KOVRA_FOUNDATION_NO_THROW_H

// The one way no exception leaves the library. An exported member that can allocate
// runs its body through NoThrow, which gives the member's failure result instead of an
// exception (in practice std::bad_alloc). The bodies only ever change their object
// through operations that leave it whole when they throw, so the object stays usable.

#include <string>
#include <utility>

namespace kovra::detail {

// Why the last open or save of an object failed; "" after a success.
class LastError {
public:
    void Clear() noexcept
    {
        m_text.clear();
        m_fixed = nullptr;
    }
    // Keeps a copy of text; when even that cannot be allocated, says memory ran out.
    void Set(const std::string& text) noexcept
    {
        try {
            m_text = text;
            m_fixed = nullptr;
        } catch (...) {
            SetOutOfMemory();
        }
    }
    void SetOutOfMemory() noexcept { m_fixed = "out of memory"; }
    const char* Text() const noexcept { return m_fixed ? m_fixed : m_text.c_str(); }

private:
    std::string m_text;
    const char* m_fixed = nullptr;  // a fixed text that overrides m_text
};

// How many exported members are running on this thread, one inside the other. Only
// the outermost one turns an exception into its failure result: a member that the
// library calls from inside another lets it pass on, so the outer one fails as a whole
// instead of going on with a step silently left out.
class MemberDepth {
public:
    MemberDepth() noexcept { ++t_depth; }
    ~MemberDepth() { --t_depth; }
    MemberDepth(const MemberDepth&) = delete;
    MemberDepth& operator=(const MemberDepth&) = delete;
    bool IsOutermost() const noexcept { return t_depth == 1; }

private:
    static thread_local int t_depth;
};

// body(), or failure when it throws.
template <typename Result, typename Body>
Result NoThrow(Result failure, Body&& body)
{
    const MemberDepth depth;
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        if (!depth.IsOutermost()) {
            throw;
        }
        return failure;
    }
}

// body(), or failure with the reason kept in error when it throws.
template <typename Result, typename Body>
Result NoThrow(LastError& error, Result failure, Body&& body)
{
    const MemberDepth depth;
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        if (!depth.IsOutermost()) {
            throw;
        }
        error.SetOutOfMemory();
        return failure;
    }
}

// body(), for members without a result: a throw ends it early.
template <typename Body>
void NoThrow(Body&& body)
{
    const MemberDepth depth;
    try {
        std::forward<Body>(body)();
    } catch (...) {
        if (!depth.IsOutermost()) {
            throw;
        }
    }
}

}  // namespace kovra::detail

#endif
