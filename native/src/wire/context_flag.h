// Whether the page's own context menu is suppressed. Written by the wire reader (the
// CTXSUPPRESS row), read by the UI thread.
#pragma once
#include <atomic>

namespace vorlix::wire {

inline std::atomic<bool> context_menus_suppressed{false};

}  // namespace vorlix::wire
