#include "foundation/no_throw.h"

namespace kovra::detail {

thread_local int MemberDepth::t_depth = 0;

}  // namespace kovra::detail
