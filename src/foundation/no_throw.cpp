/*
 * Gives each thread its own count of running exported members, starting at 0.
 */
#include "foundation/no_throw.h"

namespace kovra::detail {

thread_local int MemberScope::t_depth = 0;

}  // namespace kovra::detail
