#include "webviews/share_files/share_path.h"

#include <vector>

namespace vorlix::webviews::share_files {

namespace {

// Returns 0 to 15, or -1 for a character that is not a hex digit, which callers test before using
// the value.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One pass only: "%2541" becomes "%41" and is not decoded again.
std::optional<std::string> percent_decoded(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The bound keeps both digits inside the text, so a "%" near the end is copied as it is.
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  // Tested after decoding, so it catches "%00" too; a C-style path would end at the NUL.
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      // n counts the continuation bytes still to come; cp starts with the payload bits of the lead
      // byte.
      n = 1, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3, cp = b & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point for each n. A lower one is an overlong form: C0 AF would spell "/"
    // (0x2F) in two bytes, below 0x80.
    const unsigned min[] = {0, 0x80, 0x800, 0x10000};
    if (cp < min[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Only dots and spaces: "." and ".." and what Windows trims down to them.
bool dots_and_spaces(std::string_view segment) {
  for (char c : segment)
    if (c != '.' && c != ' ') return false;
  return true;
}

// A server's named pipes, mailslots and IPC$ are spelt like a share but are not files:
// a page could otherwise make the launcher connect to a local or remote pipe.
bool ipc_share(std::string_view share) {
  std::string lowered(share);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered == "pipe" || lowered == "mailslot" || lowered == "ipc$";
}

}  // namespace

bool is_share_url(std::string_view url) {
  constexpr std::string_view scheme = "file://";
  return url.size() >= 8 && url.substr(0, scheme.size()) == scheme && url[7] != '/';
}

std::optional<std::string> share_path_of(std::string_view url) {
  if (!is_share_url(url)) return std::nullopt;
  std::optional<std::string> decoded = percent_decoded(url.substr(7));
  if (!decoded || !valid_utf8(*decoded)) return std::nullopt;

  std::vector<std::string_view> segments;
  // The segments are views into `decoded`, which must stay unchanged until the path is built.
  std::string_view rest = *decoded;
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("/\\");
    std::string_view segment = rest.substr(0, cut);
    // Empty segments are dropped, so doubled or trailing slashes leave no trace in the path.
    if (!segment.empty()) segments.push_back(segment);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
  }
  if (segments.size() < 2) return std::nullopt;  // a server and a share at least
  if (segments[0] == "?" || ipc_share(segments[1])) return std::nullopt;
  for (std::string_view segment : segments)
    if (dots_and_spaces(segment)) return std::nullopt;

  std::string path = "\\\\";
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i) path += '\\';
    path += segments[i];
  }
  return path;
}

}  // namespace vorlix::webviews::share_files
