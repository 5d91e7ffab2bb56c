// The "clipboard" answer and the pieces of it that come from raw clipboard data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::windows {

struct clipboard_contents {
  std::uint32_t change_count = 0;
  std::optional<std::vector<std::string>> paths;  // files (UTF-8); kind "files" even when empty
  std::optional<std::string> image_path;          // UTF-8
  int image_width = 0, image_height = 0;
  std::optional<std::string> text;
  std::optional<std::string> html;  // the fragment
};

std::string clipboard_json(const clipboard_contents& c);
// The clipboard could not be opened.
std::string clipboard_unavailable_json(std::uint32_t change_count);
std::string clipboard_count_json(std::uint32_t change_count);

// The fragment of a "HTML Format" block: bytes StartFragment to EndFragment of the text
// up to its first NUL. Another program's block need not end in a NUL, so nothing past
// `size` is ever read.
std::optional<std::string> html_fragment(const char* data, std::size_t size);

// Whether a file-drop block (its header, then NUL-ended names closed by an empty one, in
// UTF-16 or ANSI as the header says) lies wholly inside its `size` bytes. The system's
// file-list reader trusts the block, so another program's is handed to it only then.
bool drop_list_fits(const void* data, std::size_t size);

// "vorlix-clip-" + pid + "-" + sequence + ".png"
std::string clipboard_image_name(std::uint32_t pid, std::uint32_t change_count);

// Whether the image must be written again and whether the last file goes.
struct image_file_plan {
  bool save = false;
  bool delete_last = false;
};
image_file_plan plan_image_file(std::wstring_view last_path, std::wstring_view path, bool path_exists);

}  // namespace vorlix::windows
