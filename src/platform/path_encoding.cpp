#include "platform/path_encoding.h"

namespace kovra::platform {
namespace {

// Per thread, so that a C call on one thread does not change how another thread's
// call through the classes reads its path.
thread_local int t_utf8Scopes = 0;

}  // namespace

Utf8Paths::Utf8Paths() noexcept
{
    ++t_utf8Scopes;
}

Utf8Paths::~Utf8Paths()
{
    --t_utf8Scopes;
}

bool PathsAreUtf8() noexcept
{
    return t_utf8Scopes > 0;
}

}  // namespace kovra::platform
