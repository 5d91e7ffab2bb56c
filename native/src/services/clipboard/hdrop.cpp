/*
 * Builds the byte blocks for file lists and Unicode text, both through append_utf16, which writes
 * each unit low byte first and ends with a NUL.
 */
#include "services/clipboard/hdrop.h"

#include "text/text.h"

namespace vorlix::services::clipboard {

namespace {
constexpr std::size_t dropfiles_size = 20;

void append_utf16(std::vector<std::uint8_t>& out, const std::string& utf8) {
  for (wchar_t unit : text::utf8_to_utf16(utf8)) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
  }
  out.push_back(0);
  out.push_back(0);
}
}  // namespace

std::vector<std::uint8_t> hdrop_bytes(const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  // pFiles = 20, pt = (0, 0), fNC = 0, fWide = 1.
  std::vector<std::uint8_t> out(dropfiles_size, 0);
  out[0] = static_cast<std::uint8_t>(dropfiles_size);
  // fWide sits at offset 16, after pFiles (4 bytes), pt (8) and fNC (4).
  out[16] = 1;
  for (const auto& p : paths) append_utf16(out, p);
  // The closing NUL ends the list: the single path "C:\a" takes 20 + 8 + 2 + 2 = 32 bytes.
  out.push_back(0);
  out.push_back(0);
  return out;
}

std::vector<std::uint8_t> unicode_text_bytes(const std::string& utf8) {
  std::vector<std::uint8_t> out;
  append_utf16(out, utf8);
  return out;
}

}  // namespace vorlix::services::clipboard
