// The menu model: accelerators, the edit roles, building entries and records, the live
// item table with its 16-bit command ids, accelerator matching and MENUUPD patches.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "menus_input/menus/accelerator.h"
#include "menus_input/menus/menu_build.h"
#include "menus_input/menus/menu_table.h"

using namespace vorlix::menus_input::menus;
using vorlix::wire::item_list;
using vorlix::wire::menu_item;
using vorlix::wire::top_menu;

namespace {

// Records what a build appends, as text lines per menu.
class fake_sink : public menu_sink {
 public:
  menu_handle create_popup() override {
    menus_.emplace_back();
    return reinterpret_cast<menu_handle>(menus_.size());
  }
  void append_separator(menu_handle m) override { at(m).push_back("---"); }
  bool append_popup(menu_handle m, menu_handle child, const std::string& label) override {
    at(m).push_back("> " + label + " #" + std::to_string(reinterpret_cast<std::uintptr_t>(child)));
    return true;
  }
  void append_item(menu_handle m, unsigned id, const std::string& text, bool checked, bool grayed) override {
    at(m).push_back(std::to_string(id) + " " + text + (checked ? " [c]" : "") + (grayed ? " [g]" : ""));
  }
  std::vector<std::string>& at(menu_handle m) { return menus_.at(reinterpret_cast<std::uintptr_t>(m) - 1); }

 private:
  std::vector<std::vector<std::string>> menus_;
};

// The flags text sets the state: 'c' checks the item and 'd' disables it.
menu_item item(std::string id, std::string label = "", std::string accel = "", std::string flags = "") {
  menu_item i;
  i.id = std::move(id);
  i.label = std::move(label);
  i.accelerator = std::move(accel);
  i.checked = flags.find('c') != std::string::npos;
  i.disabled = flags.find('d') != std::string::npos;
  return i;
}
// The id stays empty, so the entry is known by its role alone.
menu_item role(std::string r) {
  menu_item i;
  i.role = std::move(r);
  return i;
}
menu_item sep() {
  menu_item i;
  i.separator = true;
  return i;
}

// Gives distinct non-null values that serve as owner identities. Nothing lives at these addresses,
// so they must not be dereferenced.
void* window(int n) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1000 + n)); }

}  // namespace

TEST(MenuAccelerator, ParseAndText) {
  // A single capital letter implies Shift, so "cmd+S" shows as Ctrl+Shift+S, but the capital in
  // "F5" does not. Ctrl is shown even when the text names no modifier, and without a key there is
  // no text at all.
  struct {
    const char* text;
    const char* key;
    bool alt, shift;
    const char* shown;
  } cases[] = {
      {"cmd+shift+s", "s", false, true, "Ctrl+Shift+S"},
      {"cmd+S", "S", false, true, "Ctrl+Shift+S"},
      {"F5", "F5", false, false, "Ctrl+F5"},
      {"cmd+alt+shift+k", "k", true, true, "Ctrl+Alt+Shift+K"},
      {"k", "k", false, false, "Ctrl+K"},
      {"Option+Super+Meta+Control+x", "x", true, false, "Ctrl+Alt+X"},
      {"win+k", "win+k", false, false, "Ctrl+Win+k"},  // win is no modifier here
      {"ctrl+f5", "f5", false, false, "Ctrl+F5"},
      {"cmd+", "", false, false, ""},
      {"", "", false, false, ""},
  };
  for (const auto& c : cases) {
    accelerator a = parse_accelerator(c.text);
    EXPECT_EQ(a.key, c.key) << c.text;
    EXPECT_EQ(a.alt, c.alt) << c.text;
    EXPECT_EQ(a.shift, c.shift) << c.text;
    EXPECT_EQ(accelerator_text(a), c.shown) << c.text;
  }
  // The tab separates the label from the shortcut column of a Windows menu; without an accelerator
  // it is left out.
  EXPECT_EQ(entry_text("Save", parse_accelerator("cmd+s")), "Save\tCtrl+S");
  EXPECT_EQ(entry_text("Save", parse_accelerator("")), "Save");
}

TEST(MenuBuild, EntriesRecordsAndRoles) {
  menu_table table;
  fake_sink sink;
  // The bar takes handle 1, so the submenu built later gets handle 2, which the expected lines
  // rely on.
  menu_handle bar = sink.create_popup();
  menu_item sub = item("more", "More");
  sub.children = {item("deep", "Deep", "cmd+d")};
  // The first item has no label and falls back to its id. The "app" role adds no entry and uses up
  // no command id.
  item_list specs = {item("save"),
                     item("x", "Save", "cmd+s", "c"),
                     item("off", "Off", "", "d"),
                     sep(),
                     role("copy"),
                     role("standard"),
                     role("app"),
                     sub};
  build_popup(table, sink, bar, specs, item_kind::menu, window(1));

  // Ids run in build order, and separators and submenu entries take none. "standard" expands to
  // six commands, 1004 to 1009, around one separator, so the item inside the submenu gets 1010.
  std::vector<std::string> want = {"1000 save", "1001 Save\tCtrl+S [c]", "1002 Off [g]", "---", "1003 Copy\tCtrl+C",
                                   "1004 Undo\tCtrl+Z", "1005 Redo\tCtrl+Y", "---", "1006 Cut\tCtrl+X",
                                   "1007 Copy\tCtrl+C", "1008 Paste\tCtrl+V", "1009 Select All\tCtrl+A",
                                   "> More #2"};
  EXPECT_EQ(sink.at(bar), want);
  EXPECT_EQ(sink.at(reinterpret_cast<menu_handle>(2)), std::vector<std::string>{"1010 Deep\tCtrl+D"});

  item_record* save = table.first_with_id("save");
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->label, "save");
  EXPECT_EQ(save->owner, window(1));
  EXPECT_TRUE(table.find(1002) && !table.find(1002)->enabled);
  item_record* copy = table.find(1003);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->role, "copy");
  EXPECT_TRUE(copy->id.empty());
  EXPECT_TRUE(table.with_id("").empty());  // role items are not indexed
  EXPECT_EQ(table.first_with_id("deep")->menu, reinterpret_cast<menu_handle>(2));
  EXPECT_EQ(table.first_with_id("more"), nullptr);  // submenu entries are not choosable
}

// Like the system's menus: a submenu gets entries only once it is attached, and an attach
// can be refused (the sink then lets the child go).
class attach_first_sink : public menu_sink {
 public:
  explicit attach_first_sink(std::size_t refuse_at_depth) : refuse_at_(refuse_at_depth) {}
  menu_handle root() {
    depth_.push_back(0);
    return handle(depth_.size() - 1);
  }
  menu_handle create_popup() override {
    depth_.push_back(unattached);
    return handle(depth_.size() - 1);
  }
  void append_separator(menu_handle m) override { fill(m); }
  bool append_popup(menu_handle m, menu_handle child, const std::string&) override {
    fill(m);
    EXPECT_EQ(depth_.at(index(child)), unattached) << "attached twice";
    if (depth_.at(index(m)) + 1 >= refuse_at_) return false;
    depth_.at(index(child)) = depth_.at(index(m)) + 1;
    return true;
  }
  void append_item(menu_handle m, unsigned, const std::string&, bool, bool) override { fill(m); }
  std::size_t depth_of(menu_handle m) const { return depth_.at(index(m)); }

 private:
  static constexpr std::size_t unattached = static_cast<std::size_t>(-1);
  static menu_handle handle(std::size_t i) { return reinterpret_cast<menu_handle>(i + 1); }
  static std::size_t index(menu_handle m) { return reinterpret_cast<std::uintptr_t>(m) - 1; }
  void fill(menu_handle m) { EXPECT_NE(depth_.at(index(m)), unattached) << "filled before it was attached"; }
  std::vector<std::size_t> depth_;
  std::size_t refuse_at_;
};

TEST(MenuBuild, SubmenusAreAttachedBeforeTheyAreFilled) {
  // A chain: level i holds item "i<i>" and the submenu of level i + 1.
  constexpr std::size_t levels = 40;
  item_list specs;
  for (std::size_t i = levels; i-- > 0;) {
    item_list level{item("i" + std::to_string(i))};
    if (!specs.empty()) {
      menu_item sub = item("s" + std::to_string(i));
      sub.children = std::move(specs);
      level.push_back(std::move(sub));
    }
    specs = std::move(level);
  }
  struct attach_case {
    std::size_t refuse_at_depth;
    std::size_t deepest_recorded;  // levels whose items get records
  };
  const attach_case cases[] = {{levels + 1, levels - 1}, {10, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refuse_at_depth);
    menu_table table;
    attach_first_sink sink(c.refuse_at_depth);
    build_popup(table, sink, sink.root(), specs, item_kind::menu, window(1));
    for (std::size_t i = 0; i < levels; ++i) {
      const item_record* r = table.first_with_id("i" + std::to_string(i));
      if (i <= c.deepest_recorded) {
        ASSERT_NE(r, nullptr) << i;
        EXPECT_EQ(sink.depth_of(r->menu), i);
      } else {
        EXPECT_EQ(r, nullptr) << i << ": a record in a menu that was let go";
      }
    }
  }
}

TEST(MenuBuild, TrayMenusShowNoRoleItems) {
  menu_table table;
  fake_sink sink;
  menu_handle m = sink.create_popup();
  build_popup(table, sink, m, {role("copy"), role("standard"), item("quit", "Quit")}, item_kind::tray, nullptr);
  // The skipped roles use no ids either, so the first real item still gets 1000.
  EXPECT_EQ(sink.at(m), std::vector<std::string>{"1000 Quit"});
}

TEST(MenuBuild, BarMenus) {
  // An edit menu without items does not claim the edit place, so "Mine" takes it and is retitled
  // "Edit". "Again" comes too late and is left out.
  std::vector<top_menu> source = {{"App", "app", {item("a")}},
                                  {"File", "", {item("open")}},
                                  {"Edits", "edit", {}},  // no items: left out
                                  {"Mine", "edit", {role("standard")}},
                                  {"Again", "edit", {item("b")}},
                                  {"", "window", {item("c")}}};
  auto bar = bar_menus(source);
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0].title, "File");
  EXPECT_EQ(bar[1].title, "Edit");
  // The bar entry points at the source's own item list, so the source must outlive the bar.
  EXPECT_EQ(bar[1].items, &source[3].items);
  EXPECT_TRUE(bar_menus({{"App", "app", {item("a")}}}).empty());
}

TEST(MenuTable, CommandIdsStayIn16BitsAndSkipLiveOnes) {
  menu_table table;
  // One entry that lives for ever, then many rebuilds of another bar.
  item_record keep;
  keep.command_id = table.next_command_id();
  keep.id = "keep";
  table.add(keep);
  // 70000 rounds exceed the 65536 values of 16 bits, so the ids must wrap and meet the kept
  // entry's id again.
  for (int round = 0; round < 70000; ++round) {
    // The last round's item goes first, which frees its id and keeps the table at two records.
    table.remove(item_kind::tray);
    item_record r;
    r.command_id = table.next_command_id();
    ASSERT_GE(r.command_id, first_command_id);
    ASSERT_LE(r.command_id, last_command_id);
    ASSERT_NE(r.command_id, keep.command_id);
    r.kind = item_kind::tray;
    r.id = "t";
    table.add(r);
  }
  EXPECT_EQ(table.size(), 2u);
  // One hit after all the rounds shows that removal also clears the lookup by id.
  EXPECT_EQ(table.with_id("t").size(), 1u);
  EXPECT_EQ(table.find(keep.command_id)->id, "keep");
}

TEST(MenuTable, FullRangeGivesNoId) {
  menu_table table;
  for (unsigned i = first_command_id; i <= last_command_id; ++i) {
    item_record r;
    r.command_id = table.next_command_id();
    ASSERT_EQ(r.command_id, i);
    table.add(r);
  }
  // With the whole range in use the answer is 0, which lies outside the range and means no id.
  EXPECT_EQ(table.next_command_id(), 0u);
  // The records were added with their default kind and owner, which this call matches, so the
  // range becomes free again.
  table.remove(item_kind::menu, nullptr);
  EXPECT_NE(table.next_command_id(), 0u);
}

TEST(MenuTable, RemoveByKindAndOwner) {
  menu_table table;
  fake_sink sink;
  menu_handle m = sink.create_popup();
  // Four menus share the id "s", so the removals below can be told apart only by kind and owner.
  build_popup(table, sink, m, {item("s")}, item_kind::menu, window(1));
  build_popup(table, sink, m, {item("s")}, item_kind::menu, window(2));
  build_popup(table, sink, m, {item("s")}, item_kind::tray, nullptr);
  build_popup(table, sink, m, {item("s")}, item_kind::ctx, nullptr);
  EXPECT_EQ(table.with_id("s").size(), 4u);
  EXPECT_EQ(table.first_with_id("s", window(2))->owner, window(2));
  table.remove(item_kind::menu, window(1));
  EXPECT_EQ(table.first_with_id("s", window(1)), nullptr);
  EXPECT_EQ(table.with_id("s").size(), 3u);
  table.remove_owner(window(2));
  // Without an owner argument the kind alone decides; the tray item is what remains.
  table.remove(item_kind::ctx);
  ASSERT_EQ(table.with_id("s").size(), 1u);
  EXPECT_EQ(table.with_id("s")[0]->kind, item_kind::tray);
}

TEST(MenuTable, AcceleratorMatch) {
  menu_table table;
  fake_sink sink;
  menu_handle m = sink.create_popup();
  build_popup(table, sink, m,
              {item("save", "", "cmd+s"), item("saveas", "", "cmd+S"), item("dup", "", "cmd+s"),
               item("f5", "", "f5"), item("k", "", "cmd+alt+k"), item("n1", "", "ctrl+1")},
              item_kind::menu, window(1));
  build_popup(table, sink, m, {item("other", "", "cmd+s")}, item_kind::menu, window(2));
  build_popup(table, sink, m, {item("traysave", "", "cmd+s")}, item_kind::tray, nullptr);

  auto id_of = [&](void* w, char c, bool alt, bool shift) {
    // The key is passed in lower case and shift on its own, so 's' with shift finds the item
    // written as "cmd+S". Alt and shift must match exactly: "k" needs alt and is not found without
    // it.
    item_record* r = table.match_accelerator(w, c, alt, shift);
    return r ? r->id : std::string("-");
  };
  EXPECT_EQ(id_of(window(1), 's', false, false), "save");  // built before "dup"
  EXPECT_EQ(id_of(window(1), 's', false, true), "saveas");
  EXPECT_EQ(id_of(window(1), 'k', true, false), "k");
  EXPECT_EQ(id_of(window(1), 'k', false, false), "-");
  EXPECT_EQ(id_of(window(1), '1', false, false), "n1");
  EXPECT_EQ(id_of(window(1), 'f', false, false), "-");  // named keys never match
  EXPECT_EQ(id_of(window(2), 's', false, false), "other");
  EXPECT_EQ(id_of(nullptr, 's', false, false), "-");  // tray items are no accelerators
}

TEST(MenuTable, EarlierBuildWinsAfterIdsWrap) {
  menu_table table;
  fake_sink sink;
  menu_handle m = sink.create_popup();
  // Uses up the ids without adding records and stops one short, so the next build gets the last id
  // and then the first.
  for (unsigned i = first_command_id; i < last_command_id; ++i) table.next_command_id();
  build_popup(table, sink, m, {item("first", "", "cmd+s"), item("second", "", "cmd+s")}, item_kind::menu,
              window(1));
  EXPECT_EQ(table.first_with_id("second")->command_id, first_command_id);  // wrapped
  // "second" now has the lower command id, so the match must follow build order and not id order.
  EXPECT_EQ(table.match_accelerator(window(1), 's', false, false)->id, "first");
}

TEST(MenuUpdate, ParseAndPatch) {
  EXPECT_EQ(parse_menu_update({"x"}), (menu_update{"x"}));
  // The fields go by position: id, label, checked, enabled. A missing or empty field means no
  // change, and "true" counts as a given value that does not check the item.
  menu_update u = parse_menu_update({"x", "New", "true", "0"});
  EXPECT_TRUE(u.has_label && u.has_checked && u.has_enabled);
  EXPECT_FALSE(u.checked);  // only "1" checks
  EXPECT_FALSE(u.enabled);
  u = parse_menu_update({"x", "", "1", ""});
  EXPECT_FALSE(u.has_label);
  EXPECT_TRUE(u.has_checked && u.checked);
  EXPECT_FALSE(u.has_enabled);

  menu_item sub = item("sub", "Sub");
  sub.children = {item("x", "Deep")};
  std::vector<top_menu> menus = {{"File", "", {item("x", "Top"), sub}}, {"Other", "", {item("y")}}};
  // Both items with the id "x" are patched, the one at the top and the one in the submenu, hence
  // 2.
  EXPECT_EQ(patch_specs(menus, parse_menu_update({"x", "Renamed", "1", "0"})), 2);
  EXPECT_EQ(menus[0].items[0].label, "Renamed");
  EXPECT_TRUE(menus[0].items[0].checked);
  // The update speaks of enabled while the item stores disabled, so "0" becomes true here.
  EXPECT_TRUE(menus[0].items[0].disabled);
  EXPECT_EQ(menus[0].items[1].children[0].label, "Renamed");
  EXPECT_EQ(patch_specs(menus, parse_menu_update({"nope", "Z"})), 0);
  // An empty id patches nothing.
  EXPECT_EQ(patch_specs(menus, parse_menu_update({"", "Z"})), 0);

  item_record r;
  r.label = "Old";
  r.key = "s";
  // The empty label and check fields must leave the record's own values in place.
  patch_record(r, parse_menu_update({"x", "", "", "1"}));
  EXPECT_EQ(r.label, "Old");
  EXPECT_TRUE(r.enabled);
  patch_record(r, parse_menu_update({"x", "New", "1", "0"}));
  EXPECT_EQ(r.label, "New");
  EXPECT_TRUE(r.checked);
  EXPECT_FALSE(r.enabled);
  EXPECT_EQ(r.key, "s");  // the accelerator keeps working after a relabel
}

TEST(MenuRoles, Table) {
  ASSERT_NE(find_edit_role("selectAll"), nullptr);
  EXPECT_EQ(find_edit_role("selectAll")->label, "Select All");
  EXPECT_EQ(find_edit_role("redo")->accelerator, "Ctrl+Y");
  // Role names are matched with their case, so "selectall" is unknown.
  EXPECT_EQ(find_edit_role("selectall"), nullptr);
  // Six commands and one separator make seven; an unknown role gives an empty list, not an error.
  EXPECT_EQ(role_entries("standard").size(), 7u);
  EXPECT_TRUE(role_entries("quit").empty());
}
