/*
 * Serialises path lists in two forms: a binary DROPFILES block for other applications and a JSON
 * array for the wire.
 */
#include "menus_input/dragdrop/file_list.h"

#include "text/text.h"

namespace vorlix::menus_input::dragdrop {

namespace {
// Writes the low byte first: 20 becomes 14 00 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
}  // namespace

std::vector<std::uint8_t> dropfiles_block(const std::vector<std::wstring>& paths) {
  std::vector<std::uint8_t> out;
  // The header is five 4-byte fields, so the names start at byte 20.
  put32(out, 20);  // pFiles
  put32(out, 0);   // pt.x
  put32(out, 0);   // pt.y
  put32(out, 0);   // fNC
  put32(out, 1);   // fWide
  for (const auto& p : paths) {
    for (wchar_t c : p) put16(out, static_cast<std::uint32_t>(c) & 0xFFFF);
    put16(out, 0);
  }
  // This second NUL ends the list. One path of 4 characters gives 20 + 10 + 2 = 32 bytes.
  put16(out, 0);
  return out;
}

std::string path_array(const std::vector<std::string>& paths) {
  std::string out = "[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i) out += ",";
    out += text::json_quote(paths[i]);
  }
  return out + "]";
}

std::string drop_event(const std::vector<std::string>& paths) { return "DROP " + path_array(paths); }

}  // namespace vorlix::menus_input::dragdrop
