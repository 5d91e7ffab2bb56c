// The UI-thread handler of every record that travels to the UI thread. Each is defined
// beside the subsystem it belongs to; rows whose subsystem is not there yet are defined
// in not_yet_win.cpp and only free their record. `engine` is null in headless mode.
#pragma once
#include "wire/commands.h"

namespace webview::detail { class engine_base; }

namespace vorlix::wire {

using webview::detail::engine_base;

// wire dispatcher and page bridge
void handle(cmd::ret&, engine_base*);       // bridge/reply_routing_win.cpp
void handle(cmd::eval&, engine_base*);      // wire/window_commands_win.cpp
void handle(cmd::title&, engine_base*);     // wire/window_commands_win.cpp
void handle(cmd::title_at&, engine_base*);  // wire/window_commands_win.cpp
void handle(cmd::size&, engine_base*);      // wire/window_commands_win.cpp
void handle(cmd::quit&, engine_base*);      // wire/quit_win.cpp

// secondary windows, navigation, popups, permissions
void handle(cmd::winopen&, engine_base*);
void handle(cmd::winclose&, engine_base*);
void handle(cmd::reload&, engine_base*);
void handle(cmd::navr&, engine_base*);
void handle(cmd::popupr&, engine_base*);
void handle(cmd::perm&, engine_base*);      // webviews/permissions_win.cpp

// windows
void handle(cmd::winop&, engine_base*);
void handle(cmd::chrome&, engine_base*);
void handle(cmd::dragwin&, engine_base*);
void handle(cmd::resizewin&, engine_base*);
void handle(cmd::get&, engine_base*);

// menus, tray, input
void handle(cmd::menu_set&, engine_base*);
void handle(cmd::menureset&, engine_base*);
void handle(cmd::menuupd&, engine_base*);
void handle(cmd::tray&, engine_base*);
void handle(cmd::context_menu&, engine_base*);
void handle(cmd::ctxsuppress&, engine_base*);
void handle(cmd::hkreg&, engine_base*);
void handle(cmd::hkunreg&, engine_base*);
void handle(cmd::keystroke&, engine_base*);
void handle(cmd::dragout&, engine_base*);

// services
void handle(cmd::dlg&, engine_base*);
void handle(cmd::notify&, engine_base*);
void handle(cmd::clipwrite&, engine_base*);
void handle(cmd::clipwatch&, engine_base*);
void handle(cmd::shell&, engine_base*);
void handle(cmd::power&, engine_base*);
void handle(cmd::sound&, engine_base*);
void handle(cmd::secret&, engine_base*);
void handle(cmd::cookies&, engine_base*);
void handle(cmd::attention&, engine_base*);
void handle(cmd::badge&, engine_base*);
void handle(cmd::progress&, engine_base*);
void handle(cmd::appicon&, engine_base*);
void handle(cmd::login&, engine_base*);
void handle(cmd::voices&, engine_base*);
void handle(cmd::saystop&, engine_base*);
void handle(cmd::say&, engine_base*);
void handle(cmd::pdf&, engine_base*);
void handle(cmd::capture&, engine_base*);
void handle(cmd::thumb&, engine_base*);
void handle(cmd::auth&, engine_base*);
void handle(cmd::find&, engine_base*);
void handle(cmd::stopfind&, engine_base*);

}  // namespace vorlix::wire
