#include "wire/builder.h"

#include "platform/debug_log.h"
#include "text/text.h"

namespace vorlix::wire {

builder::builder() { reset_stack(); }

void builder::reset_stack() {
  stack_.assign(1, item_list{});
  subs_.clear();
  cut_levels_ = 0;
}

void builder::sub_end() {
  if (cut_levels_ > 0) {
    --cut_levels_;
    return;
  }
  if (stack_.size() < 2) return;
  menu_item sub = std::move(subs_.back());
  subs_.pop_back();
  sub.children = std::move(stack_.back());
  stack_.pop_back();
  stack_.back().push_back(std::move(sub));
}

void builder::close_subs() {
  cut_levels_ = 0;
  while (stack_.size() > 1) sub_end();
}

// Copies rather than moves: a second MENUEND hands over the same menus again. Items
// collected before the first top-level menu have nowhere to go and are dropped.
void builder::finish_menu() {
  close_subs();
  if (!menus_.empty()) menus_.back().items = stack_.front();
}

void builder::menu_begin(std::string_view target) {
  target_ = std::string(target);
  menus_.clear();
  reset_stack();
  menu_open_ = true;
}

void builder::menu_start(std::string_view label, std::string_view role) {
  // The previous menu must take its items before the new one is pushed, since finish_menu fills
  // menus_.back().
  finish_menu();
  menus_.push_back(top_menu{std::string(label), std::string(role), {}});
  reset_stack();
}

cmd::menu_set builder::menu_end() {
  finish_menu();
  menu_open_ = false;
  return cmd::menu_set{target_, menus_};
}

void builder::add_item(std::string_view fields) {
  if (cut_levels_ > 0) return;
  std::vector<std::string> f = text::tab_split(fields);
  menu_item item;
  item.id = f[0];
  item.label = f.size() > 1 ? f[1] : f[0];
  if (f.size() > 2) item.accelerator = f[2];
  if (f.size() > 3) {
    item.checked = f[3].find('c') != std::string::npos;
    item.disabled = f[3].find('d') != std::string::npos;
  }
  stack_.back().push_back(std::move(item));
}

void builder::add_separator() {
  if (cut_levels_ > 0) return;
  menu_item item;
  item.separator = true;
  stack_.back().push_back(std::move(item));
}

void builder::add_role_item(std::string_view role) {
  if (cut_levels_ > 0) return;
  menu_item item;
  item.role = std::string(role);
  stack_.back().push_back(std::move(item));
}

void builder::sub_begin(std::string_view fields) {
  if (cut_levels_ > 0 || stack_.size() >= max_menu_depth) {
    if (cut_levels_++ == 0) {
      platform::debug_line("launcher: menu deeper than %zu levels: the deeper submenus are left out\n",
                           max_menu_depth);
    }
    return;
  }
  std::vector<std::string> f = text::tab_split(fields);
  menu_item sub;
  sub.id = f[0];
  sub.label = f.size() > 1 ? f[1] : f[0];
  subs_.push_back(std::move(sub));
  stack_.emplace_back();
}

void builder::tray_begin(const std::vector<std::string>& f) {
  tray_ = cmd::tray{};
  if (f.size() > 0) tray_.title = f[0];
  if (f.size() > 1) tray_.icon = f[1];
  // Any text but "0", even an empty field, keeps template_image on, while primary_click needs
  // exactly "1".
  if (f.size() > 2) tray_.template_image = f[2] != "0";
  if (f.size() > 3) tray_.tooltip = f[3];
  if (f.size() > 4) tray_.primary_click = f[4] == "1";
  reset_stack();
  tray_open_ = true;
}

cmd::tray builder::tray_end() {
  close_subs();
  tray_.items = std::move(stack_.front());
  reset_stack();
  tray_open_ = false;
  return tray_;
}

void builder::ctx_begin() {
  close_subs();
  reset_stack();
  ctx_open_ = true;
}

cmd::context_menu builder::ctx_end() {
  close_subs();
  // set is true even for an empty list, which tells the result apart from a default record.
  cmd::context_menu out{std::move(stack_.front()), true};
  reset_stack();
  ctx_open_ = false;
  return out;
}

}  // namespace vorlix::wire
