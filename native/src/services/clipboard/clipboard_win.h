// Writing the clipboard and watching it for changes. UI thread.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace vorlix::services::clipboard {

struct write_request {
  std::string text, html, image, fallback_text;  // unescaped
  std::vector<std::string> paths;                // empty ones already dropped
};

// Empties the clipboard, then places image, text, HTML and files, each on its own.
void write_clipboard(const write_request& request);

// A positive interval starts (or restarts) the watch timer on the host window; 0 or less
// stops it.
void set_watch(int interval_ms);

// The watch timer's tick on the host window.
void watch_tick(HWND host);

}  // namespace vorlix::services::clipboard
