// Whether the page's own context menu is suppressed. Written by the wire reader (the
// CTXSUPPRESS row), read by the UI thread.
#pragma once
#include <atomic>

namespace vorlix::menus_input::context {

inline std::atomic<bool> suppressed{false};

}  // namespace vorlix::menus_input::context
