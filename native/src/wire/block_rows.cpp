#include "wire/block_rows.h"

#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::wire::block_rows {

using rows::after;

command menu_begin(std::string_view, builder& b) {
  b.menu_begin("");
  return {};
}
command menu_begin_at(std::string_view l, builder& b) {
  b.menu_begin(after(l, "MENUBEGIN@"));
  return {};
}
command menu(std::string_view l, builder& b) {
  b.menu_start(after(l, "MENU "), "");
  return {};
}
command menu_role(std::string_view l, builder& b) {
  b.menu_start("", after(l, "MENUROLE "));
  return {};
}
command item(std::string_view l, builder& b) {
  b.add_item(after(l, "ITEM "));
  return {};
}
command separator(std::string_view, builder& b) {
  b.add_separator();
  return {};
}
command role_item(std::string_view l, builder& b) {
  b.add_role_item(after(l, "ROLEITEM "));
  return {};
}
command sub(std::string_view l, builder& b) {
  b.sub_begin(after(l, "SUB "));
  return {};
}
command sub_end(std::string_view, builder& b) {
  b.sub_end();
  return {};
}
command menu_end(std::string_view, builder& b) { return b.menu_end(); }
command tray_begin(std::string_view l, builder& b) {
  std::string_view fields = after(l, "TRAYBEGIN ");
  b.tray_begin(fields.empty() ? std::vector<std::string>{} : text::tab_split(fields));
  return {};
}
command tray_end(std::string_view, builder& b) { return b.tray_end(); }
command ctx_begin(std::string_view, builder& b) {
  b.ctx_begin();
  return {};
}
command ctx_end(std::string_view, builder& b) { return b.ctx_end(); }

}  // namespace vorlix::wire::block_rows
