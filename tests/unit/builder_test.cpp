// Builder blocks: menus, tray and context menus collected over several lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "recognise_support.h"

namespace vorlix::wire {
namespace {

// Feeds lines and returns the records they produced, in order.
std::vector<command> run(builder& b, const std::vector<std::string>& lines) {
  // Lines that give no record add nothing, so the result can be shorter than the input. Block
  // state stays in b, which lets a test open a block in one call and close it in a later one.
  std::vector<command> out;
  for (const auto& l : lines)
    if (auto c = recognise(l, b)) out.push_back(std::move(*c));
  return out;
}

menu_item item(std::string id, std::string label, std::string accel = "") {
  menu_item i;
  i.id = std::move(id);
  i.label = std::move(label);
  i.accelerator = std::move(accel);
  return i;
}

menu_item separator() {
  menu_item i;
  i.separator = true;
  return i;
}

menu_item role_item(std::string role) {
  menu_item i;
  i.role = std::move(role);
  return i;
}

// A submenu is an ordinary item with children; with an empty child list the result equals a plain
// item.
menu_item submenu(std::string id, std::string label, item_list children) {
  menu_item i = item(std::move(id), std::move(label));
  i.children = std::move(children);
  return i;
}

// ITEM fields are separated by tabs: id, label, accelerator, flags. The lines cover the flags c
// (checked) and d (disabled), which combine as in "dc", an item whose id doubles as its label, and
// an item with an empty id that is kept all the same. The whole block must come out as one record.
TEST(Builder, MenuBlockWithItemsFlagsRolesAndSubmenus) {
  builder b;
  auto got = run(b, {
                        "MENUBEGIN@w1",
                        "ITEM lost\tLost",  // before the first MENU: dropped
                        "MENU File",
                        "ITEM new\tNew\tCtrl+N",
                        "ITEM chk\tChecked\t\tc",
                        "ITEM off\tOff\t\tdc",
                        "ITEM bare",
                        "ITEM ",
                        "SEP",
                        "SUB recent\tRecent",
                        "ITEM r1\tOne",
                        "SUB deeper",
                        "ITEM r2\tTwo",
                        "SUBEND",
                        "SUBEND",
                        "SUBEND",  // nothing left to close
                        "ROLEITEM quit",
                        "MENUROLE window",
                        "ITEM w\tW",
                        "MENUEND",
                    });
  menu_item chk = item("chk", "Checked");
  chk.checked = true;
  menu_item off = item("off", "Off");
  off.checked = off.disabled = true;
  cmd::menu_set want{"w1",
                     {top_menu{"File", "",
                               {item("new", "New", "Ctrl+N"), chk, off, item("bare", "bare"), item("", ""),
                                separator(),
                                submenu("recent", "Recent",
                                        {item("r1", "One"), submenu("deeper", "deeper", {item("r2", "Two")})}),
                                role_item("quit")}},
                      top_menu{"", "window", {item("w", "W")}}}};
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE((got[0] == command{want}));
  EXPECT_FALSE(b.any_open());
}

// SUB s never gets its SUBEND, so each end line has to fold the open submenu into its parent
// before handing the items over. The same builder serves all three blocks, so items left behind by
// one would show up in the next.
TEST(Builder, UnclosedSubmenusCloseAtEachBlockEnd) {
  builder b;
  auto nested = submenu("s", "S", {item("a", "a")});
  auto menu = run(b, {"MENUBEGIN", "MENU M", "SUB s\tS", "ITEM a", "MENUEND"});
  // The extra parentheses are needed because the preprocessor would split the macro argument at
  // the commas inside the braces.
  EXPECT_TRUE((menu.at(0) == command{cmd::menu_set{"", {top_menu{"M", "", {nested}}}}}));

  auto tray = run(b, {"TRAYBEGIN", "SUB s\tS", "ITEM a", "TRAYEND"});
  cmd::tray want_tray;
  want_tray.items = {nested};
  EXPECT_TRUE((tray.at(0) == command{want_tray}));

  auto ctx = run(b, {"CTXBEGIN", "SUB s\tS", "ITEM a", "CTXEND"});
  EXPECT_TRUE((ctx.at(0) == command{cmd::context_menu{{nested}, true}}));
}

// MENUEND does not empty the collected menus, so a repeated one yields an equal record. The next
// MENUBEGIN must clear them, otherwise menu A would appear in the last check.
TEST(Builder, SecondMenuEndHandsOverTheSameMenus) {
  builder b;
  auto got = run(b, {"MENUBEGIN", "MENU A", "ITEM x", "MENUEND", "MENUEND"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0] == got[1]);
  // Without any MENU line every item is dropped.
  got = run(b, {"MENUBEGIN", "ITEM x", "MENUEND"});
  EXPECT_TRUE((got.at(0) == command{cmd::menu_set{"", {}}}));
}

// The fields run title, icon, template flag, tooltip, click flag. The two flags have opposite
// defaults: template_image stays true when its field is missing or empty and turns false on 0,
// while primary_click is false until its field is 1.
TEST(Builder, TrayFieldsAndDefaults) {
  struct tray_case {
    std::string begin;
    std::string title, icon, tooltip;
    bool template_image, primary_click;
  };
  const std::vector<tray_case> cases = {
      {"TRAYBEGIN", "", "", "", true, false},
      {"TRAYBEGIN ", "", "", "", true, false},
      {"TRAYBEGIN App\tC:\\i.png\t0\tTip\t1", "App", "C:\\i.png", "Tip", false, true},
      {"TRAYBEGIN App\temoji:x\t\tTip\t0", "App", "emoji:x", "Tip", true, false},
      {"TRAYBEGIN|only", "only", "", "", true, false},  // any one separator byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.begin);
    builder b;
    auto got = run(b, {c.begin, "ITEM t\tT", "TRAYEND"});
    cmd::tray want;
    want.title = c.title;
    want.icon = c.icon;
    want.tooltip = c.tooltip;
    want.template_image = c.template_image;
    want.primary_click = c.primary_click;
    want.items = {item("t", "T")};
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE((got[0] == command{want}));
  }
}

// CTXBEGIN discards item a, which was already collected for menu A. The menu block itself stays
// open, so after CTXEND item b goes into A, and the menu record arrives second with b alone.
TEST(Builder, BlocksNestAndShareOneItemStack) {
  builder b;
  // A context block opened inside a menu block takes over the shared stack.
  auto got = run(b, {"MENUBEGIN", "MENU A", "ITEM a", "CTXBEGIN", "ITEM c", "CTXEND", "ITEM b", "MENUEND"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE((got[0] == command{cmd::context_menu{{item("c", "c")}, true}}));
  EXPECT_TRUE((got[1] == command{cmd::menu_set{"", {top_menu{"A", "", {item("b", "b")}}}}}));
}

// TITLE and PERMCHK give their own records at once, ahead of the menu record that waits for
// MENUEND, and item a is still collected between them.
TEST(Builder, OtherCommandsWorkInsideABlock) {
  builder b;
  auto got = run(b, {"MENUBEGIN", "MENU A", "TITLE x", "ITEM a", "PERMCHK 1 camera", "MENUEND"});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE((got[0] == command{window_commands::title{"x"}}));
  EXPECT_TRUE((got[1] == command{permissions::perm{"1", "camera"}}));
  EXPECT_TRUE((got[2] == command{cmd::menu_set{"", {top_menu{"A", "", {item("a", "a")}}}}}));
}

TEST(Builder, MenuLinesNeedTheMenuBlockItemLinesAnyBlock) {
  builder b;
  run(b, {"TRAYBEGIN", "MENU Ignored", "ITEM t"});
  // Checked between two calls to run, while the tray block is still open: the MENU line must
  // neither close it nor open a menu block.
  EXPECT_TRUE(b.tray_open());
  EXPECT_FALSE(b.menu_open());
  auto got = run(b, {"TRAYEND"});
  cmd::tray want;
  want.items = {item("t", "t")};
  EXPECT_TRUE((got.at(0) == command{want}));
}

// MENU and MENUROLE outside the menu block are no lines at all: they must not start a new
// top-level menu over the tray's or context menu's items.
TEST(Builder, MenuLinesInsideTrayOrContextBlockKeepTheItems) {
  // One item stands before the refused line and one after it, so losing either, or moving one to
  // another level, shows up in the comparison.
  for (const char* menu_line : {"MENU Ignored", "MENUROLE edit"}) {
    SCOPED_TRACE(menu_line);
    builder b;
    auto tray = run(b, {"TRAYBEGIN", "ITEM a", menu_line, "ITEM t", "TRAYEND"});
    cmd::tray want_tray;
    want_tray.items = {item("a", "a"), item("t", "t")};
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_TRUE((tray[0] == command{want_tray}));

    auto ctx = run(b, {"CTXBEGIN", "ITEM a", menu_line, "ITEM t", "CTXEND"});
    ASSERT_EQ(ctx.size(), 1u);
    EXPECT_TRUE((ctx[0] == command{cmd::context_menu{{item("a", "a"), item("t", "t")}, true}}));
  }
}

// Levels of a menu tree: the top level is 1.
std::size_t depth_of(const item_list& items) {
  // Uses a loop rather than recursion, so a very deep tree cannot exhaust the stack. An empty list
  // gives 0, and a list of plain items gives 1. If several items on a level had children, only the
  // last would be measured.
  std::size_t deepest = 0;
  const item_list* level = &items;
  // The test trees are chains: follow the last submenu down.
  while (level && !level->empty()) {
    ++deepest;
    const item_list* next = nullptr;
    for (const auto& i : *level)
      if (!i.children.empty()) next = &i.children;
    // Stays null when no item on this level has children, which ends the loop.
    level = next;
  }
  return deepest;
}

// A chain of SUB lines, each level with one item, closed or not.
std::vector<std::string> chain(const std::string& begin, std::size_t subs, bool closed, const std::string& end) {
  // With begin TRAYBEGIN, two subs and closed set, the lines are TRAYBEGIN, SUB s0, ITEM i0, SUB
  // s1, ITEM i1, SUBEND, SUBEND, ITEM after, TRAYEND. That tree has three levels: n subs need n +
  // 1.
  std::vector<std::string> lines{begin};
  // Without a MENU line the menu block would drop every item.
  if (begin == "MENUBEGIN") lines.push_back("MENU M");
  for (std::size_t i = 0; i < subs; ++i) {
    lines.push_back("SUB s" + std::to_string(i));
    lines.push_back("ITEM i" + std::to_string(i));
  }
  if (closed)
    for (std::size_t i = 0; i < subs; ++i) lines.push_back("SUBEND");
  lines.push_back("ITEM after");
  lines.push_back(end);
  return lines;
}

// The command must hold one of these three records, as the last branch does not check. The
// reference points into c, so c has to outlive it. For a menu set only the first menu is looked
// at.
const item_list& items_of(const command& c) {
  if (auto* m = c.get<cmd::menu_set>()) return m->menus.at(0).items;
  if (auto* t = c.get<cmd::tray>()) return t->items;
  return c.get<cmd::context_menu>()->items;
}

TEST(Builder, DeepMenusAreCutAtTheDepthLimit) {
  struct deep_case {
    std::string begin, end;
    std::size_t subs;
    bool closed;
    std::size_t want_depth;
  };
  // As n subs need n + 1 levels, max_menu_depth - 1 subs reach the limit exactly and
  // max_menu_depth subs are the first to be cut. The large counts check that the depth stays at
  // the limit however long the chain is, with and without SUBEND lines.
  const std::vector<deep_case> cases = {
      {"MENUBEGIN", "MENUEND", max_menu_depth - 1, true, max_menu_depth},  // just fits
      {"MENUBEGIN", "MENUEND", max_menu_depth, true, max_menu_depth},
      {"MENUBEGIN", "MENUEND", 3000, true, max_menu_depth},
      {"MENUBEGIN", "MENUEND", 50000, false, max_menu_depth},
      {"TRAYBEGIN", "TRAYEND", 3000, true, max_menu_depth},
      {"CTXBEGIN", "CTXEND", 3000, false, max_menu_depth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.begin + " " + std::to_string(c.subs) + (c.closed ? " closed" : " open"));
    builder b;
    auto got = run(b, chain(c.begin, c.subs, c.closed, c.end));
    ASSERT_EQ(got.size(), 1u);
    const item_list& top = items_of(got[0]);
    // In the unclosed cases the top level still ends with s0, because "ITEM after" belongs to the
    // innermost open SUB.
    EXPECT_EQ(depth_of(top), c.want_depth);
    // Closed chains end back at the top level: the item after them lands there, never in a cut level.
    EXPECT_EQ(top.back() == item("after", "after"), c.closed);
    EXPECT_FALSE(b.any_open());
  }
}

// The first loop opens max_menu_depth - 1 submenus, so "SUB cut" is one level too deep. The SUB
// inside it must still be counted: its SUBEND closes only cut2, the next one closes cut, and "ITEM
// kept" then lands in the deepest real level.
TEST(Builder, ACutSubmenuDropsItsLinesAndTheBlockGoesOn) {
  builder b;
  std::vector<std::string> lines{"MENUBEGIN", "MENU M"};
  for (std::size_t i = 1; i < max_menu_depth; ++i) lines.push_back("SUB s");
  lines.insert(lines.end(), {"SUB cut", "ITEM lost", "SEP", "ROLEITEM quit", "SUB cut2", "ITEM lost2", "SUBEND",
                             "SUBEND", "ITEM kept"});
  for (std::size_t i = 1; i < max_menu_depth; ++i) lines.push_back("SUBEND");
  lines.insert(lines.end(), {"ITEM top", "MENUEND"});
  auto got = run(b, lines);
  ASSERT_EQ(got.size(), 1u);
  const item_list* level = &items_of(got[0]);
  for (std::size_t i = 1; i < max_menu_depth; ++i) {
    // The top level holds the first submenu and the item "top"; each level between holds just the
    // next submenu, so front() is the way down.
    ASSERT_EQ(level->size(), i == 1 ? 2u : 1u);
    level = &level->front().children;
  }
  // Had any line from the cut submenu leaked out, it would stand here beside kept.
  EXPECT_EQ(*level, (item_list{item("kept", "kept")}));
  EXPECT_EQ(items_of(got[0]).back(), item("top", "top"));
}

TEST(Builder, ItemLinesAfterTheBlockEndsMatchNothing) {
  builder b;
  auto got = run(b, {"CTXBEGIN", "CTXEND", "ITEM late", "CTXEND"});
  // "ITEM late" gives no record, which leaves one for each CTXEND. The empty list in the second
  // shows that the late item was not stored either.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE((got[1] == command{cmd::context_menu{{}, true}}));
}

}  // namespace
}  // namespace vorlix::wire
