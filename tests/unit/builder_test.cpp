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
  std::vector<command> out;
  // Lines that only add to a block give no record and leave no trace in the result. The builder
  // belongs to the caller and keeps its state, so a block may be spread over several calls.
  for (const auto& l : lines)
    if (auto c = recognise(l, b)) out.push_back(std::move(*c));
  return out;
}

menu_item item(std::string id, std::string label, std::string accel = "") {
  menu_item i;
  // Flags, role and children keep their defaults, so a comparison also proves that the parser left
  // them alone.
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

menu_item submenu(std::string id, std::string label, item_list children) {
  // A submenu is an ordinary item with children; no separate type marks it.
  menu_item i = item(std::move(id), std::move(label));
  i.children = std::move(children);
  return i;
}

TEST(Builder, MenuBlockWithItemsFlagsRolesAndSubmenus) {
  builder b;
  // An ITEM without a label shows its id, and "ITEM " still yields an item with both empty. The
  // flag letters combine in one field, so "dc" sets disabled and checked. The third SUBEND finds
  // no open submenu and must not close the menu itself, or "ROLEITEM quit" would not land in File.
  // MENUROLE starts a new top menu with a role and no title, which then takes "w".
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
  // The end line closes the block even though stray lines came before it.
  EXPECT_FALSE(b.any_open());
}

// Each of the three block ends folds open submenus into their parents. Without that, "a" and its
// submenu would be lost when SUBEND is left out.
TEST(Builder, UnclosedSubmenusCloseAtEachBlockEnd) {
  builder b;
  auto nested = submenu("s", "S", {item("a", "a")});
  auto menu = run(b, {"MENUBEGIN", "MENU M", "SUB s\tS", "ITEM a", "MENUEND"});
  EXPECT_TRUE((menu.at(0) == command{cmd::menu_set{"", {top_menu{"M", "", {nested}}}}}));

  auto tray = run(b, {"TRAYBEGIN", "SUB s\tS", "ITEM a", "TRAYEND"});
  cmd::tray want_tray;
  want_tray.items = {nested};
  EXPECT_TRUE((tray.at(0) == command{want_tray}));

  auto ctx = run(b, {"CTXBEGIN", "SUB s\tS", "ITEM a", "CTXEND"});
  EXPECT_TRUE((ctx.at(0) == command{cmd::context_menu{{nested}, true}}));
}

TEST(Builder, SecondMenuEndHandsOverTheSameMenus) {
  builder b;
  // The end line does not clear the collected menus, so repeating it gives an equal record. The
  // next MENUBEGIN does clear them, which is why the later block comes out empty and without menu
  // A.
  auto got = run(b, {"MENUBEGIN", "MENU A", "ITEM x", "MENUEND", "MENUEND"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0] == got[1]);
  // Without any MENU line every item is dropped.
  got = run(b, {"MENUBEGIN", "ITEM x", "MENUEND"});
  EXPECT_TRUE((got.at(0) == command{cmd::menu_set{"", {}}}));
}

TEST(Builder, TrayFieldsAndDefaults) {
  struct tray_case {
    std::string begin;
    std::string title, icon, tooltip;
    // template_image is on unless its field is "0", so a missing or empty field leaves it on.
    // primary_click is the reverse: off by default, and "1" turns it on.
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
    // A fresh builder for each case, so no field can carry over from the one before.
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

TEST(Builder, BlocksNestAndShareOneItemStack) {
  builder b;
  // A context block opened inside a menu block takes over the shared stack.
  auto got = run(b, {"MENUBEGIN", "MENU A", "ITEM a", "CTXBEGIN", "ITEM c", "CTXEND", "ITEM b", "MENUEND"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE((got[0] == command{cmd::context_menu{{item("c", "c")}, true}}));
  // Item "a" is gone because CTXBEGIN restarted the shared stack. The menu block itself stays open
  // with menu A as its last menu, so "b", sent after CTXEND, still lands there.
  EXPECT_TRUE((got[1] == command{cmd::menu_set{"", {top_menu{"A", "", {item("b", "b")}}}}}));
}

TEST(Builder, OtherCommandsWorkInsideABlock) {
  builder b;
  auto got = run(b, {"MENUBEGIN", "MENU A", "TITLE x", "ITEM a", "PERMCHK 1 camera", "MENUEND"});
  // TITLE and PERMCHK give their records at once, ahead of the menu whose block opened before
  // them. They leave the stack alone, so "a" still goes into A.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE((got[0] == command{cmd::title{"x"}}));
  EXPECT_TRUE((got[1] == command{cmd::perm{"1", "camera"}}));
  EXPECT_TRUE((got[2] == command{cmd::menu_set{"", {top_menu{"A", "", {item("a", "a")}}}}}));
}

TEST(Builder, MenuLinesNeedTheMenuBlockItemLinesAnyBlock) {
  builder b;
  // MENU has no effect here because only a tray block is open: it neither opens a menu block nor
  // disturbs the tray. The result is dropped on purpose, since the state of b is what counts.
  run(b, {"TRAYBEGIN", "MENU Ignored", "ITEM t"});
  EXPECT_TRUE(b.tray_open());
  EXPECT_FALSE(b.menu_open());
  auto got = run(b, {"TRAYEND"});
  cmd::tray want;
  want.items = {item("t", "t")};
  EXPECT_TRUE((got.at(0) == command{want}));
}

TEST(Builder, ItemLinesAfterTheBlockEndsMatchNothing) {
  builder b;
  // With no block open, "ITEM late" gives no record and is not kept for later. The second CTXEND
  // still gives a record, and its empty list proves the item was not stored.
  auto got = run(b, {"CTXBEGIN", "CTXEND", "ITEM late", "CTXEND"});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE((got[1] == command{cmd::context_menu{{}, true}}));
}

}  // namespace
}  // namespace vorlix::wire
