/*
 * Holds the live menu entries in two maps: records by command id, and an index from wire id to
 * command ids. A build takes an id from next_command_id and hands it back inside a record to add;
 * each removal goes through unindex before the record is erased, so the index never names a
 * missing record. Lookups return pointers into the map, valid until that record is removed.
 */
#include "menus_input/menus/menu_table.h"

namespace vorlix::menus_input::menus {

const char* kind_name(item_kind kind) {
  switch (kind) {
    case item_kind::menu: return "menu";
    case item_kind::tray: return "tray";
    case item_kind::ctx: return "ctx";
  }
  return "";
}

unsigned menu_table::next_command_id() {
  constexpr unsigned range = last_command_id - first_command_id + 1;
  // One full round at most. After 65535 is handed out the counter returns to 1000; an id becomes
  // taken only through add.
  for (unsigned tries = 0; tries < range; ++tries) {
    unsigned id = next_;
    next_ = id == last_command_id ? first_command_id : id + 1;
    if (!items_.count(id)) return id;
  }
  return 0;
}

item_record& menu_table::add(item_record r) {
  r.built = ++built_;
  unsigned id = r.command_id;
  // Without unindexing the replaced record, its old wire id would lead to the new one.
  if (auto old = items_.find(id); old != items_.end()) {
    unindex(old->second);
    items_.erase(old);
  }
  if (!r.id.empty()) index_.emplace(r.id, id);
  return items_.emplace(id, std::move(r)).first->second;
}

item_record* menu_table::find(unsigned command_id) {
  auto it = items_.find(command_id);
  return it == items_.end() ? nullptr : &it->second;
}

void menu_table::unindex(const item_record& r) {
  if (r.id.empty()) return;
  auto [first, last] = index_.equal_range(r.id);
  for (auto it = first; it != last; ++it) {
    // Several records may share a wire id, so the command id picks the single pair to erase.
    if (it->second == r.command_id) {
      index_.erase(it);
      return;
    }
  }
}

void menu_table::remove(item_kind kind, window_handle owner) {
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->second.kind == kind && (!owner || it->second.owner == owner)) {
      unindex(it->second);
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
}

void menu_table::remove_owner(window_handle owner) {
  if (!owner) return;
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->second.owner == owner) {
      unindex(it->second);
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<item_record*> menu_table::with_id(const std::string& id) {
  std::vector<item_record*> out;
  auto [first, last] = index_.equal_range(id);
  for (auto it = first; it != last; ++it)
    if (item_record* r = find(it->second)) out.push_back(r);
  return out;
}

item_record* menu_table::first_with_id(const std::string& id, window_handle owner) {
  for (item_record* r : with_id(id))
    if (!owner || r->owner == owner) return r;
  return nullptr;
}

item_record* menu_table::match_accelerator(window_handle owner, char key_char, bool alt, bool shift) {
  item_record* best = nullptr;
  for (auto& [cmd, r] : items_) {
    if (r.kind != item_kind::menu || r.owner != owner || r.key.size() != 1) continue;
    if (r.alt != alt || r.shift != shift) continue;
    // Only the stored key is lower-cased: "S" matches 's', and key_char must arrive in lower case.
    char c = r.key[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != key_char) continue;
    // The map runs in command id order, which after a wrap is not build order, so built decides.
    if (!best || r.built < best->built) best = &r;
  }
  return best;
}

menu_table& menu_items() {
  static menu_table table;
  return table;
}

}  // namespace vorlix::menus_input::menus
