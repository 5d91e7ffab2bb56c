// Why the main web view's start-up gave up, when the runtime said more than "no web view":
// the launcher reports it instead of the general failure line.
#pragma once

namespace vorlix::engine {

// Null when nothing more is known.
const char* startup_failure();
void set_startup_failure(const char* text);

inline constexpr const char* data_folder_in_use =
    "the WebView2 data folder is in use by another instance with other options";

}  // namespace vorlix::engine
