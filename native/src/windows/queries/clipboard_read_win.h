// The "clipboard" query: what the clipboard holds now (files, image, text, html).
#pragma once
#include <string>

namespace vorlix::windows {

std::string read_clipboard_answer();

}  // namespace vorlix::windows
