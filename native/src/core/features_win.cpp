#include "core/features.h"

#include "windows/feature.h"
#include "wire/own_handlers.h"

// Every feature, in the order it registers: hooks of one step and handlers of one record
// run in this order. Each entry is a namespace under vorlix whose folder defines
// register_feature.
#define VORLIX_FEATURES(feature)        \
  feature(core::quit)                   \
  feature(bridge::replies)              \
  feature(bridge::policy)               \
  feature(webviews::run_script)         \
  feature(webviews::permissions)        \
  feature(webviews::share_files)        \
  feature(webviews::secondary)          \
  feature(webviews::navigation)         \
  feature(webviews::popups)             \
  feature(webviews::external_schemes)   \
  feature(windows::window_commands)     \
  feature(windows::theme)               \
  feature(windows::power)               \
  feature(windows::display)             \
  feature(windows::ops)                 \
  feature(windows::state)               \
  feature(windows::queries)             \
  feature(menus_input::context)         \
  feature(menus_input::menus)           \
  feature(menus_input::tray)            \
  feature(menus_input::hotkeys)         \
  feature(menus_input::dragdrop)        \
  feature(services::audio_tap)          \
  feature(services::speech)             \
  feature(services::capture)            \
  feature(services::taskbar)            \
  feature(services::notifications)      \
  feature(services::dialogs)            \
  feature(services::clipboard)          \
  feature(services::system)             \
  feature(services::cookies)            \
  feature(services::downloads)

#define VORLIX_DECLARE_FEATURE(ns)                                              \
  namespace vorlix::ns {                                                        \
  void register_feature(wire::handler_table& commands, windows::hooks& hooks); \
  }
VORLIX_FEATURES(VORLIX_DECLARE_FEATURE)
#undef VORLIX_DECLARE_FEATURE

namespace vorlix::core {

void register_features(wire::handler_table& commands, windows::hooks& hooks) {
  wire::register_own_handlers(commands);
#define VORLIX_REGISTER_FEATURE(ns) ns::register_feature(commands, hooks);
  VORLIX_FEATURES(VORLIX_REGISTER_FEATURE)
#undef VORLIX_REGISTER_FEATURE
}

wire::handler_table& command_handlers() {
  // Built on the first call and returned by every later one, so users of the table see what was
  // registered at launch. C++ guards the construction against concurrent first calls but not later
  // changes to the table, so registration must be over before other threads read it.
  static wire::handler_table table;
  return table;
}

}  // namespace vorlix::core
