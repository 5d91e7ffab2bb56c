/*
 * Turns clipboard contents into JSON answers and examines raw clipboard blocks, using plain memory
 * reads and no system calls. The block readers take a pointer with its size and return nothing, or
 * false, when the data does not fit. The image functions name the file for a clipboard state and
 * decide whether to write it, so the caller only has to carry out the plan.
 */
#include "windows/queries/clipboard_answer.h"

#include <climits>
#include <cstring>

#include "text/text.h"

namespace vorlix::windows {

namespace {

std::string quoted_or_null(const std::optional<std::string>& s) {
  return s ? text::json_quote(*s) : std::string("null");
}

// atol over [pos, end): white space, sign, digits; saturating. Reads nothing past end.
long long read_long(std::string_view s, std::size_t pos) {
  while (pos < s.size() && (s[pos] == ' ' || (s[pos] >= '\t' && s[pos] <= '\r'))) ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
  long long v = 0;
  for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
    // Digits beyond this bound are consumed but ignored, so neither the multiplication nor the
    // negation can overflow. The value left is still far larger than a real block, so the range
    // check in html_fragment refuses it.
    if (v < LLONG_MAX / 10 - 10) v = v * 10 + (s[pos] - '0');
  }
  return negative ? -v : v;
}

}  // namespace

std::string clipboard_json(const clipboard_contents& c) {
  // Files win over an image and an image over text. HTML has no say in the kind, though it is
  // still written in its own member.
  const char* kind = "empty";
  if (c.paths)
    kind = "files";
  else if (c.image_path)
    kind = "image";
  else if (c.text)
    kind = "text";
  std::string paths = "[";
  if (c.paths) {
    for (std::size_t i = 0; i < c.paths->size(); ++i) {
      if (i) paths += ",";
      paths += text::json_quote((*c.paths)[i]);
    }
  }
  paths += "]";
  std::string size = c.image_path ? "{\"width\":" + std::to_string(c.image_width) + ",\"height\":" +
                                        std::to_string(c.image_height) + "}"
                                  : std::string("null");
  std::string out = "{\"kind\":\"";
  out += kind;
  out += "\",\"changeCount\":" + std::to_string(c.change_count);
  out += ",\"text\":" + quoted_or_null(c.text);
  out += ",\"html\":" + quoted_or_null(c.html);
  out += ",\"paths\":" + paths;
  out += ",\"image\":" + quoted_or_null(c.image_path);
  out += ",\"imageSize\":" + size;
  out += ",\"color\":null,\"concealed\":false,\"sourceApp\":null,\"sourceURL\":null}";
  return out;
}

std::string clipboard_unavailable_json(std::uint32_t change_count) {
  return "{\"kind\":\"empty\",\"changeCount\":" + std::to_string(change_count) + "}";
}

std::string clipboard_count_json(std::uint32_t change_count) {
  return "{\"changeCount\":" + std::to_string(change_count) + "}";
}

std::optional<std::string> html_fragment(const char* data, std::size_t size) {
  if (!data) return std::nullopt;
  const void* nul = std::memchr(data, '\0', size);
  std::string_view s(data, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : size);
  std::size_t a = s.find("StartFragment:");
  std::size_t b = s.find("EndFragment:");
  if (a == std::string_view::npos || b == std::string_view::npos) return std::nullopt;
  // 14 and 12 are the lengths of the two labels, so reading starts right after each colon.
  long long start = read_long(s, a + 14);
  long long end = read_long(s, b + 12);
  // Offsets count from the start of the block: 105 and 140 give 35 bytes. Negative, reversed,
  // empty or overlong ranges are refused before the casts to size_t.
  if (start < 0 || start >= end || end > static_cast<long long>(s.size())) return std::nullopt;
  return std::string(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

bool drop_list_fits(const void* data, std::size_t size) {
  // The header: offset of the names (4 bytes), drop point (8), non-client flag (4), wide flag (4).
  constexpr std::size_t header_size = 20;
  if (!data || size < header_size) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t names = 0;
  std::int32_t wide = 0;
  std::memcpy(&names, bytes, sizeof names);
  std::memcpy(&wide, bytes + 16, sizeof wide);
  const std::size_t unit = wide ? 2 : 1;
  auto nul_at = [&](std::size_t pos) {
    for (std::size_t i = 0; i < unit; ++i)
      if (bytes[pos + i]) return false;
    return true;
  };
  // The offset comes from the block and may be any number; one beyond the end skips the loop and
  // gives false.
  std::size_t pos = names;
  bool name_start = true;
  // The first test must come first, because size - pos is unsigned and would wrap if pos were
  // larger.
  while (pos <= size && size - pos >= unit) {
    const bool nul = nul_at(pos);
    if (nul && name_start) return true;  // the empty name that closes the list
    // A NUL ends a name, so the next unit starts another. With one-byte units, "a", NUL, NUL
    // passes at the second NUL, and a NUL right at the start is a valid empty list.
    name_start = nul;
    pos += unit;
  }
  return false;
}

std::string clipboard_image_name(std::uint32_t pid, std::uint32_t change_count) {
  return "vorlix-clip-" + std::to_string(pid) + "-" + std::to_string(change_count) + ".png";
}

// The name holds the change count, so an equal path stands for equal contents. Going from count 41
// to 42 saves the new file and deletes the old one; an equal path whose file has vanished is saved
// again with nothing to delete.
image_file_plan plan_image_file(std::wstring_view last_path, std::wstring_view path, bool path_exists) {
  image_file_plan plan;
  if (path == last_path && path_exists) return plan;  // asked again without a change: reuse
  plan.save = true;
  plan.delete_last = !last_path.empty() && last_path != path;
  return plan;
}

}  // namespace vorlix::windows
