// Every command record, for tests that recognise lines of all features, and a short name
// for each feature's namespace.
#pragma once
#include "bridge/policy/records.h"
#include "bridge/replies/records.h"
#include "core/quit/records.h"
#include "menus_input/context/records.h"
#include "menus_input/dragdrop/records.h"
#include "menus_input/hotkeys/records.h"
#include "menus_input/menus/records.h"
#include "menus_input/tray/records.h"
#include "services/audio_tap/records.h"
#include "services/capture/records.h"
#include "services/clipboard/records.h"
#include "services/cookies/records.h"
#include "services/dialogs/records.h"
#include "services/notifications/records.h"
#include "services/speech/records.h"
#include "services/system/records.h"
#include "services/taskbar/records.h"
#include "webviews/navigation/records.h"
#include "webviews/permissions/records.h"
#include "webviews/popups/records.h"
#include "webviews/run_script/records.h"
#include "webviews/secondary/records.h"
#include "windows/ops/records.h"
#include "windows/queries/records.h"
#include "windows/window_commands/records.h"
#include "wire/block_records.h"
#include "wire/own_records.h"

namespace vorlix::wire {

namespace policy = bridge::policy;
namespace replies = bridge::replies;
namespace quit = core::quit;
namespace context = menus_input::context;
namespace dragdrop = menus_input::dragdrop;
namespace hotkeys = menus_input::hotkeys;
namespace menus = menus_input::menus;
namespace audio_tap = services::audio_tap;
namespace capture = services::capture;
namespace clipboard = services::clipboard;
namespace cookies = services::cookies;
namespace dialogs = services::dialogs;
namespace notifications = services::notifications;
namespace speech = services::speech;
namespace system = services::system;
namespace taskbar = services::taskbar;
namespace navigation = webviews::navigation;
namespace permissions = webviews::permissions;
namespace popups = webviews::popups;
namespace run_script = webviews::run_script;
namespace secondary = webviews::secondary;
namespace ops = windows::ops;
namespace queries = windows::queries;
namespace window_commands = windows::window_commands;

}  // namespace vorlix::wire
