#ifndef KOVRA_FOUNDATION_NO_THROW_H
#define KOVRA_FOUNDATION_NO_THROW_H

// The one way no exception leaves the library: every exported member that can allocate
// has the same frame (below), which gives the member's failure result instead of an
// exception (in practice std::bad_alloc). The bodies change their object only through
// steps that leave it whole when they throw, so the object stays usable.

#include <string>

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

// The frame of an exported member. Its body opens a MemberScope; its function-try-block
// handler returns Failure(result). Only for the outermost exported member, the one the
// host called, does an exception become the failure result: one that the library calls
// from inside another passes it on, so the outer member fails as a whole instead of
// going on with a step silently left out. The scope is gone when the handler runs, so
// the handler sees the depth of the members around it.
//
//     bool CzoX::Do(...)
//     try {
//         const kovra::detail::MemberScope scope;
//         ...
//     } catch (...) {
//         return kovra::detail::Failure(false);
//     }
class MemberScope {
public:
    MemberScope() noexcept { ++t_depth; }
    ~MemberScope() { --t_depth; }
    MemberScope(const MemberScope&) = delete;
    MemberScope& operator=(const MemberScope&) = delete;

    // Whether an exported member is still running around the handler.
    static bool InsideMember() noexcept { return t_depth > 0; }

private:
    static thread_local int t_depth;
};

// In an exported member's handler: result for the host, or the exception passed on.
template <typename Result>
Result Failure(Result result)
{
    if (MemberScope::InsideMember()) {
        throw;
    }
    return result;
}

// As above, the reason kept in error.
template <typename Result>
Result Failure(LastError& error, Result result)
{
    if (MemberScope::InsideMember()) {
        throw;
    }
    error.SetOutOfMemory();
    return result;
}

// For members without a result.
inline void Failure()
{
    if (MemberScope::InsideMember()) {
        throw;
    }
}

}  // namespace kovra::detail

#endif
