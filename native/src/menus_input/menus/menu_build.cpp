#include "menus_input/menus/menu_build.h"

#include "menus_input/menus/accelerator.h"

namespace vorlix::menus_input::menus {

namespace {

void add_role_items(menu_table& table, menu_sink& sink, menu_handle menu, const std::string& role,
                    item_kind kind, window_handle owner) {
  for (std::string_view name : role_entries(role)) {
    if (name.empty()) {
      sink.append_separator(menu);
      continue;
    }
    const edit_role* r = find_edit_role(name);
    unsigned id = table.next_command_id();
    // A zero id means none is available, so the entry is left out instead of being added without a
    // command.
    if (!r || !id) continue;
    item_record rec;
    rec.command_id = id;
    rec.menu = menu;
    rec.label = std::string(r->label);
    rec.kind = kind;
    rec.owner = owner;
    // The record carries the role but no item id, so id-based updates don't reach it.
    rec.role = std::string(r->role);
    table.add(std::move(rec));
    sink.append_item(menu, id, std::string(r->label) + "\t" + std::string(r->accelerator), false, false);
  }
}

// Visits the whole tree, children of a match included, so every item sharing the id is patched and
// counted.
void patch_list(wire::item_list& items, const menu_update& u, int& matched) {
  for (auto& item : items) {
    if (item.id == u.id) {
      ++matched;
      if (u.has_label) item.label = u.label;
      if (u.has_checked) item.checked = u.checked;
      // The specification stores disabled while the update carries enabled, hence the negation.
      if (u.has_enabled) item.disabled = !u.enabled;
    }
    patch_list(item.children, u, matched);
  }
}

}  // namespace

void build_popup(menu_table& table, menu_sink& sink, menu_handle menu, const wire::item_list& specs,
                 item_kind kind, window_handle owner) {
  for (const auto& spec : specs) {
    if (!spec.role.empty()) {
      if (kind != item_kind::tray) add_role_items(table, sink, menu, spec.role, kind, owner);
      continue;
    }
    if (spec.separator) {
      sink.append_separator(menu);
      continue;
    }
    const std::string& label = spec.label.empty() ? spec.id : spec.label;
    if (!spec.children.empty()) {
      // Attached before it is filled: the system may refuse to attach a deep finished
      // subtree (Wine does past about 30 levels), and no record may point into a menu
      // that was let go.
      menu_handle child = sink.create_popup();
      if (!child || !sink.append_popup(menu, child, label)) continue;
      build_popup(table, sink, child, spec.children, kind, owner);
      continue;
    }
    unsigned id = table.next_command_id();
    if (!id) continue;
    accelerator a = parse_accelerator(spec.accelerator);
    item_record rec;
    rec.command_id = id;
    rec.menu = menu;
    rec.id = spec.id;
    rec.label = label;
    rec.kind = kind;
    rec.checked = spec.checked;
    rec.enabled = !spec.disabled;
    rec.key = a.key;
    rec.alt = a.alt;
    rec.shift = a.shift;
    rec.owner = owner;
    table.add(std::move(rec));
    sink.append_item(menu, id, entry_text(label, a), spec.checked, spec.disabled);
  }
}

// The result points at the item lists inside source, so source must outlive it and stay unmodified
// while it is used.
std::vector<bar_menu> bar_menus(const std::vector<wire::top_menu>& source) {
  std::vector<bar_menu> out;
  bool edit_seen = false;
  for (const auto& m : source) {
    if (m.role.empty()) {
      out.push_back({m.label, &m.items});
    } else if (m.role == "edit" && !m.items.empty() && !edit_seen) {
      edit_seen = true;
      out.push_back({"Edit", &m.items});
    }
  }
  return out;
}

// Fields are id, label, checked, enabled; a missing or empty one leaves that property alone. The
// fields save, empty, 1, 0 check and disable "save" but keep its label. A label therefore can't be
// cleared this way.
menu_update parse_menu_update(const std::vector<std::string>& f) {
  menu_update u;
  if (!f.empty()) u.id = f[0];
  if (f.size() > 1 && !f[1].empty()) {
    u.has_label = true;
    u.label = f[1];
  }
  if (f.size() > 2 && !f[2].empty()) {
    u.has_checked = true;
    // Any non-empty value other than "1" means false.
    u.checked = f[2] == "1";
  }
  if (f.size() > 3 && !f[3].empty()) {
    u.has_enabled = true;
    u.enabled = f[3] == "1";
  }
  return u;
}

// Returns how many items matched; 0 tells the caller that nothing changed.
int patch_specs(std::vector<wire::top_menu>& menus, const menu_update& u) {
  int matched = 0;
  if (u.id.empty()) return 0;  // separators and role items carry no id
  for (auto& m : menus) patch_list(m.items, u, matched);
  return matched;
}

// Does not compare ids, so the caller must pick the matching record.
void patch_record(item_record& r, const menu_update& u) {
  if (u.has_label) r.label = u.label;
  if (u.has_checked) r.checked = u.checked;
  if (u.has_enabled) r.enabled = u.enabled;
}

}  // namespace vorlix::menus_input::menus
