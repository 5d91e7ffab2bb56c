// VORLIX_ASSERT: an invariant whose breach would corrupt state (a freed object reached
// again, a count below zero). Debug builds stop at once with the condition and the place
// on standard error; release builds compile it out: the condition is never evaluated.
#pragma once

namespace vorlix::platform {

[[noreturn]] void assert_failed(const char* condition, const char* file, int line);

}  // namespace vorlix::platform

#ifdef NDEBUG
// sizeof: the condition still names its variables (no unused warnings) but never runs.
#define VORLIX_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#else
#define VORLIX_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::vorlix::platform::assert_failed(#condition, __FILE__, __LINE__))
#endif
