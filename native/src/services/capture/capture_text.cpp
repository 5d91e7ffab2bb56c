/*
 * Reads arguments and writes JSON answers for the capture, PDF and find commands as plain text
 * functions that touch no window or device.
 */
#include "services/capture/capture_text.h"

#include "text/text.h"

namespace vorlix::services::capture {

std::string image_answer(std::string_view path_utf8, unsigned width, unsigned height) {
  return "{\"ok\":true,\"path\":" + text::json_quote(path_utf8) + ",\"width\":" + std::to_string(width) +
         ",\"height\":" + std::to_string(height) + "}";
}

std::string pdf_answer(std::string_view path_utf8) {
  return "{\"ok\":true,\"path\":" + text::json_quote(path_utf8) + "}";
}

bool display_index(std::string_view arg, int display_count, int& index) {
  // Written even when the answer is false, so callers must test the result first. With two
  // displays 1 passes and 2 does not.
  index = text::wire_atoi(arg);
  return index >= 0 && index < display_count;
}

thumb_fields parse_thumb(std::string_view args) {
  auto f = text::tab_split(args);
  thumb_fields t;
  t.path = text::wire_unescape(f[0]);
  int size = f.size() > 1 ? text::wire_atoi(f[1]) : 0;
  // So -5 becomes 256, 9000 becomes 2560 and 64 stays.
  if (size <= 0) size = default_thumb_size;
  if (size > max_thumb_size) size = max_thumb_size;
  t.size = size;
  return t;
}

std::string find_window_of(std::string_view request_id) {
  std::size_t colon = request_id.find(':');
  // "w2:17" gives "w2" and "17" gives "main".
  if (colon == std::string_view::npos) return "main";
  return std::string(request_id.substr(0, colon));
}

std::string find_answer(bool succeeded, std::string_view result_json) {
  // WebView2 reports "null" for a script that yields no value.
  if (!succeeded || result_json.empty() || result_json == "null") return std::string(not_found);
  return std::string(result_json);
}

}  // namespace vorlix::services::capture
