// Turning item specs into native menu entries and live records, against an abstract menu
// API so the rules are tested without a window system. Pure.
#pragma once
#include <string>
#include <vector>

#include "menus_input/menus/menu_table.h"
#include "wire/menu_model.h"

namespace vorlix::menus_input::menus {

// The few menu calls a build makes (CreatePopupMenu, AppendMenuW).
class menu_sink {
 public:
  virtual ~menu_sink() = default;
  virtual menu_handle create_popup() = 0;
  virtual void append_separator(menu_handle menu) = 0;
  // False when the entry could not be added; the sink has let the child go.
  virtual bool append_popup(menu_handle menu, menu_handle child, const std::string& label) = 0;
  virtual void append_item(menu_handle menu, unsigned command_id, const std::string& text, bool checked,
                           bool grayed) = 0;
};

// Fills menu with the specs and records every choosable entry in table. Role items are
// left out of tray menus; an entry for which no command id is left is skipped.
void build_popup(menu_table& table, menu_sink& sink, menu_handle menu, const wire::item_list& specs,
                 item_kind kind, window_handle owner);

// The top-level menus a menu bar shows, with their titles: ordinary menus as they are,
// the first "edit" menu that has items as "Edit", every other role left out.
struct bar_menu {
  std::string title;
  const wire::item_list* items = nullptr;
};
std::vector<bar_menu> bar_menus(const std::vector<wire::top_menu>& source);

// MENUUPD fields: item id, label, checked, enabled; an empty or missing field leaves that
// property alone; checked and enabled are true only for exactly "1".
struct menu_update {
  std::string id;
  bool has_label = false, has_checked = false, has_enabled = false;
  std::string label;
  bool checked = false, enabled = false;
  bool operator==(const menu_update&) const = default;
};
menu_update parse_menu_update(const std::vector<std::string>& fields);

// Patches every spec with the id, at any depth. Returns how many matched.
int patch_specs(std::vector<wire::top_menu>& menus, const menu_update& u);
// Patches a live record's stored state (the native entry is the caller's).
void patch_record(item_record& r, const menu_update& u);

}  // namespace vorlix::menus_input::menus
