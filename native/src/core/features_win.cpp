#include "core/features.h"

#include "bridge/policy/register.h"
#include "bridge/replies/register.h"
#include "core/quit/register.h"
#include "menus_input/context/register.h"
#include "menus_input/dragdrop/register.h"
#include "menus_input/hotkeys/register.h"
#include "menus_input/menus/register.h"
#include "menus_input/tray/register.h"
#include "services/audio_tap/register.h"
#include "services/capture/register.h"
#include "services/speech/register.h"
#include "services/taskbar/register.h"
#include "services/clipboard/register.h"
#include "services/cookies/register.h"
#include "services/dialogs/register.h"
#include "services/downloads/register.h"
#include "services/notifications/register.h"
#include "services/system/register.h"
#include "webviews/external_schemes/register.h"
#include "webviews/navigation/register.h"
#include "webviews/permissions/register.h"
#include "webviews/popups/register.h"
#include "webviews/run_script/register.h"
#include "webviews/share_files/register.h"
#include "webviews/secondary/register.h"
#include "windows/display/register.h"
#include "windows/ops/register.h"
#include "windows/power/register.h"
#include "windows/queries/register.h"
#include "windows/state/register.h"
#include "windows/theme/register.h"
#include "windows/window_commands/register.h"
#include "wire/own_handlers.h"

namespace vorlix::core {

void register_features(wire::handler_table& commands, windows::hooks& hooks) {
  wire::register_own_handlers(commands);
  quit::register_feature(commands, hooks);
  bridge::replies::register_feature(commands, hooks);
  bridge::policy::register_feature(commands, hooks);
  webviews::run_script::register_feature(commands, hooks);
  webviews::permissions::register_feature(commands, hooks);
  webviews::share_files::register_feature(commands, hooks);
  webviews::secondary::register_feature(commands, hooks);
  webviews::navigation::register_feature(commands, hooks);
  webviews::popups::register_feature(commands, hooks);
  webviews::external_schemes::register_feature(commands, hooks);
  windows::window_commands::register_feature(commands, hooks);
  windows::theme::register_feature(commands, hooks);
  windows::power::register_feature(commands, hooks);
  windows::display::register_feature(commands, hooks);
  windows::ops::register_feature(commands, hooks);
  windows::state::register_feature(commands, hooks);
  windows::queries::register_feature(commands, hooks);
  menus_input::context::register_feature(commands, hooks);
  menus_input::menus::register_feature(commands, hooks);
  menus_input::tray::register_feature(commands, hooks);
  menus_input::hotkeys::register_feature(commands, hooks);
  menus_input::dragdrop::register_feature(commands, hooks);
  services::audio_tap::register_feature(commands, hooks);
  services::speech::register_feature(commands, hooks);
  services::capture::register_feature(commands, hooks);
  services::taskbar::register_feature(commands, hooks);
  services::notifications::register_feature(commands, hooks);
  services::dialogs::register_feature(commands, hooks);
  services::clipboard::register_feature(commands, hooks);
  services::system::register_feature(commands, hooks);
  services::cookies::register_feature(commands, hooks);
  services::downloads::register_feature(commands, hooks);
}

wire::handler_table& command_handlers() {
  static wire::handler_table table;
  return table;
}

}  // namespace vorlix::core
