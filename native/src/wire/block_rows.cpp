/*
 * Maps the lines of a menu, tray or context-menu block onto calls on the shared builder. Begin and
 * item lines only change the builder's state and return an empty command, which dispatch drops;
 * the closing lines return the finished record.
 */
#include "wire/block_rows.h"

#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::wire::block_rows {

using rows::after;

command menu_begin(std::string_view, builder& b) {
  b.menu_begin("");
  return {};
}
// The target starts right after the @, so 10 skips the keyword alone; the 5 for MENU also skips a
// separator.
command menu_begin_at(std::string_view l, builder& b) {
  b.menu_begin(after(l, 10));
  return {};
}
command menu(std::string_view l, builder& b) {
  b.menu_start(after(l, 5), "");
  return {};
}
command menu_role(std::string_view l, builder& b) {
  b.menu_start("", after(l, 9));
  return {};
}
command item(std::string_view l, builder& b) {
  b.add_item(after(l, 5));
  return {};
}
command separator(std::string_view, builder& b) {
  b.add_separator();
  return {};
}
command role_item(std::string_view l, builder& b) {
  b.add_role_item(after(l, 9));
  return {};
}
command sub(std::string_view l, builder& b) {
  b.sub_begin(after(l, 4));
  return {};
}
command sub_end(std::string_view, builder& b) {
  b.sub_end();
  return {};
}
command menu_end(std::string_view, builder& b) { return b.menu_end(); }
// A line of ten characters or fewer carries no fields, and the empty vector leaves the tray record
// at its defaults.
command tray_begin(std::string_view l, builder& b) {
  b.tray_begin(l.size() > 10 ? text::tab_split(l.substr(10)) : std::vector<std::string>{});
  return {};
}
command tray_end(std::string_view, builder& b) { return b.tray_end(); }
command ctx_begin(std::string_view, builder& b) {
  b.ctx_begin();
  return {};
}
command ctx_end(std::string_view, builder& b) { return b.ctx_end(); }

}  // namespace vorlix::wire::block_rows
