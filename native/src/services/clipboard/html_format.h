// The clipboard's "HTML Format": a header of byte offsets, then the fragment wrapped in
// a minimal document. The offsets count bytes of this very text from its first byte.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::clipboard {


// Without the terminating NUL (the clipboard copy adds it).
std::string html_clipboard_text(std::string_view fragment);

}  // namespace vorlix::services::clipboard
