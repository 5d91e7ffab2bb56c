// The builder blocks: menu, tray and context menus arrive as several lines and are
// collected here on the reader thread. The three blocks share one item stack.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "wire/block_records.h"
#include "wire/menu_model.h"

namespace vorlix::wire {

class builder {
 public:
  builder();

  bool menu_open() const { return menu_open_; }
  bool tray_open() const { return tray_open_; }
  bool ctx_open() const { return ctx_open_; }
  bool any_open() const { return menu_open_ || tray_open_ || ctx_open_; }

  void menu_begin(std::string_view target);
  void menu_start(std::string_view label, std::string_view role);  // MENU / MENUROLE
  cmd::menu_set menu_end();

  void add_item(std::string_view fields);       // ITEM
  void add_separator();                         // SEP
  void add_role_item(std::string_view role);    // ROLEITEM
  void sub_begin(std::string_view fields);      // SUB
  void sub_end();                               // SUBEND

  void tray_begin(const std::vector<std::string>& fields);
  cmd::tray tray_end();

  void ctx_begin();
  cmd::context_menu ctx_end();

 private:
  void reset_stack();
  void close_subs();
  void finish_menu();

  bool menu_open_ = false, tray_open_ = false, ctx_open_ = false;
  std::string target_;
  std::vector<top_menu> menus_;
  std::vector<item_list> stack_;   // never empty: the bottom list is the current level
  std::vector<menu_item> subs_;    // the submenu item each pushed list belongs to
  std::size_t cut_levels_ = 0;     // SUB levels opened below the depth limit: their lines are dropped
  cmd::tray tray_;
};

}  // namespace vorlix::wire
