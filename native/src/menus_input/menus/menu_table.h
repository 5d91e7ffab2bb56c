// The live menu items: one record per native entry that can be chosen, keyed by its
// command id, with an index from wire id to records. Pure; menu and window handles are
// opaque here. Process-wide, UI thread only (menu_items()).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorlix::menus_input::menus {

using menu_handle = void*;
using window_handle = void*;

enum class item_kind { menu, tray, ctx };
const char* kind_name(item_kind kind);

struct item_record {
  unsigned command_id = 0;
  menu_handle menu = nullptr;
  std::string id;     // wire id; empty for role items
  std::string label;  // without accelerator text
  item_kind kind = item_kind::menu;
  bool checked = false;
  bool enabled = true;
  std::string key;  // accelerator key as written; empty: none
  bool alt = false, shift = false;
  window_handle owner = nullptr;  // menu-bar items only
  std::string role;               // role items only
  std::uint64_t built = 0;        // build order (command ids wrap, this does not)
};

// WM_COMMAND carries 16 bits: ids run from 1000 to 0xFFFF and then start again at 1000,
// skipping every id still in use.
inline constexpr unsigned first_command_id = 1000;
inline constexpr unsigned last_command_id = 0xFFFF;

class menu_table {
 public:
  // The next free command id, or 0 when every id in the range is taken.
  unsigned next_command_id();
  // Stores the record under its command id (and its wire id when not empty).
  item_record& add(item_record r);

  item_record* find(unsigned command_id);
  // Removes every record of the kind; with an owner, only that window's.
  void remove(item_kind kind, window_handle owner = nullptr);
  void remove_owner(window_handle owner);  // every kind

  // Records with this wire id, in index (build) order.
  std::vector<item_record*> with_id(const std::string& id);
  // The first with this id; with an owner, the first of that window.
  item_record* first_with_id(const std::string& id, window_handle owner = nullptr);

  // The earliest-built menu-bar record of owner whose single-character key, lower-cased,
  // equals key_char and whose Alt and Shift equal the pressed ones.
  item_record* match_accelerator(window_handle owner, char key_char, bool alt, bool shift);

  std::size_t size() const { return items_.size(); }
  const std::map<unsigned, item_record>& items() const { return items_; }

 private:
  void unindex(const item_record& r);

  std::map<unsigned, item_record> items_;
  std::multimap<std::string, unsigned> index_;  // equal ids keep insertion order
  unsigned next_ = first_command_id;
  std::uint64_t built_ = 0;
};

menu_table& menu_items();

}  // namespace vorlix::menus_input::menus
