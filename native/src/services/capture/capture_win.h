// Screen capture, thumbnails, print to PDF and find in page. UI thread.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::capture {

// CAPTURE: `arg` is the display index text ("0" when absent).
void capture_display(const std::string& id, std::string_view arg);
// THUMB: `fields` are path (escaped) and size, TAB-separated.
void thumbnail(const std::string& id, std::string_view fields);
// PDF and PDF@: `window` is "main" or a window id; the path is escaped.
void print_to_pdf(const std::string& window, const std::string& id, std::string_view path_escaped);
// FIND: answered through the reply routing.
void find_in_page(const std::string& id, const std::string& text, bool forward, bool match_case);
// STOPFIND: clears the selection in the id's window, answers true.
void stop_find(const std::string& id);

}  // namespace vorlix::services::capture
