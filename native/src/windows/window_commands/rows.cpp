/*
 * Parses title and size lines into the records their handlers take.
 */
#include "windows/window_commands/rows.h"

#include "text/text.h"
#include "windows/window_commands/records.h"
#include "wire/row_parsing.h"

namespace vorlix::windows::window_commands {

using namespace wire::rows;

wire::command parse_title_at(std::string_view l, wire::builder&) { return id_and_rest<title_at>(l, "TITLE@"); }

wire::command parse_title(std::string_view l, wire::builder&) { return title{s(after(l, "TITLE "))}; }

wire::command parse_size_at(std::string_view l, wire::builder&) {
  auto p = split_space(l, "SIZE@");
  // A line that does not split into id and size yields an empty command.
  if (!p) return {};
  // "SIZE@settings 800 500" starts as 600 x 400 for window "settings"; scan_pair then writes 800
  // and 500 over those defaults.
  size r{s(p->first), 600, 400};
  text::scan_pair(p->second, ' ', r.width, r.height);
  return r;
}

wire::command parse_size(std::string_view l, wire::builder&) {
  size r{"main", 960, 640};
  text::scan_pair(after(l, "SIZE "), ' ', r.width, r.height);
  return r;
}

}  // namespace vorlix::windows::window_commands
