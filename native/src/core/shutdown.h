// The end of the launcher after its message loop: no more UI work, the engine destroyed,
// the tray icon removed, exit code 0.
#pragma once
#include <memory>

namespace webview::detail { class engine_base; }

namespace vorlix::core {

// `engine` is null in headless mode. Does not return.
[[noreturn]] void shut_down(std::unique_ptr<webview::detail::engine_base> engine);

}  // namespace vorlix::core
