// Arguments and answers of the capture, thumbnail, PDF and find commands, as plain data.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::capture {

inline constexpr std::string_view no_such_display = "{\"ok\":false,\"error\":\"no such display\"}";
inline constexpr std::string_view capture_failed = "{\"ok\":false,\"error\":\"capture failed\"}";
inline constexpr std::string_view no_thumbnail = "{\"ok\":false,\"error\":\"no thumbnail\"}";
inline constexpr std::string_view pdf_failed = "{\"ok\":false,\"error\":\"pdf failed\"}";
inline constexpr std::string_view pdf_failed_to_start = "{\"ok\":false,\"error\":\"pdf failed to start\"}";
inline constexpr std::string_view pdf_runtime_too_old =
    "{\"ok\":false,\"error\":\"WebView2 runtime too old for PrintToPdf\"}";
inline constexpr std::string_view not_found = "{\"found\":false}";

// {"ok":true,"path":…,"width":W,"height":H}
std::string image_answer(std::string_view path_utf8, unsigned width, unsigned height);
// {"ok":true,"path":…}
std::string pdf_answer(std::string_view path_utf8);

// The display index of CAPTURE's argument, read like atoi; nothing when out of range.
bool display_index(std::string_view arg, int display_count, int& index);

// Thumbnail edge lengths: missing, 0, negative or unreadable ask for 256; anything above
// the shell's largest thumbnail is cut to it, so one request cannot ask for gigabytes.
inline constexpr int default_thumb_size = 256;
inline constexpr int max_thumb_size = 2560;
struct thumb_fields {
  std::string path;  // unescaped
  int size = default_thumb_size;
};
thumb_fields parse_thumb(std::string_view args);

// The window a FIND or STOPFIND request id names: the part before its first ":", or
// "main" when there is none.
std::string find_window_of(std::string_view request_id);
// The find script's completion: its JSON when the evaluation succeeded with a value,
// otherwise {"found":false}.
std::string find_answer(bool succeeded, std::string_view result_json);

// Temporary PNG name: the unique placeholder's full name with ".png" appended.
inline std::wstring png_name_of(std::wstring_view placeholder) { return std::wstring(placeholder) + L".png"; }

}  // namespace vorlix::services::capture
