// The end of the launcher after its message loop: no more UI work, the engine destroyed,
// the tray icon removed, exit code 0.
#pragma once
#include <memory>

namespace webview::detail { class engine_base; }

namespace vorlix::core {

// The tray keeps this up to date so the icon can be removed on the way out.
void note_tray_icon_shown(bool shown);

// `engine` is null in headless mode. Does not return.
[[noreturn]] void shut_down(std::unique_ptr<webview::detail::engine_base> engine);

}  // namespace vorlix::core
