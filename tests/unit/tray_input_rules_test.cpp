// Tray tooltip, icon and click rules; the hotkey table and its replies; the drag-and-drop
// file lists.
#include <gtest/gtest.h>

#include "menus_input/dragdrop/file_list.h"
#include "menus_input/hotkeys/hotkey_table.h"
#include "menus_input/tray/tray_rules.h"

using namespace vorlix;
using namespace vorlix::menus_input;

TEST(TrayRules, TipChoiceAndLength) {
  EXPECT_EQ(tray::tip_text("tip", "title", "app"), L"tip");
  EXPECT_EQ(tray::tip_text("", "title", "app"), L"title");
  EXPECT_EQ(tray::tip_text("", "", "app"), L"app");
  // The limit counts UTF-16 units of the converted text, not bytes of the input.
  EXPECT_EQ(tray::tip_text(std::string(200, 'a'), "", "").size(), 127u);
  EXPECT_EQ(tray::tip_text(std::string(10000, 'a'), "", "").size(), 127u);
  // 126 units, then an emoji (two units): the pair is not split.
  std::string s = std::string(126, 'a') + "\xF0\x9F\x98\x80";
  // 126 + 2 = 128 is one unit too many. Cutting at 127 would leave half a surrogate pair, so the
  // whole emoji goes.
  std::wstring tip = tray::tip_text(s, "", "");
  EXPECT_EQ(tip.size(), 126u);
  // Two-unit characters up to exactly 127 units are kept whole.
  std::string t = std::string(125, 'a') + "\xF0\x9F\x98\x80";
  EXPECT_EQ(tray::tip_text(t, "", "").size(), 127u);
}

TEST(TrayRules, IconSource) {
  EXPECT_EQ(tray::choose_icon("emoji:\xE2\xAD\x90").source, tray::icon_source::emoji);
  EXPECT_EQ(tray::choose_icon("emoji:\xE2\xAD\x90").text, "\xE2\xAD\x90");
  // An sf: name selects the default icon; without that rule it would be taken for a file path,
  // like other text without a known prefix.
  EXPECT_EQ(tray::choose_icon("sf:star.fill").source, tray::icon_source::app_default);
  EXPECT_EQ(tray::choose_icon("").source, tray::icon_source::app_default);
  EXPECT_EQ(tray::choose_icon("C:\\icon.png").source, tray::icon_source::file);
}

TEST(TrayRules, Clicks) {
  using tray::click_action;
  // The primary flag matters only for the left button, where it sends a click even though a menu
  // exists. Without a menu, both buttons send a click.
  struct {
    unsigned msg;
    bool primary, menu;
    click_action want;
  } cases[] = {
      {tray::left_button_up, false, true, click_action::show_menu},
      {tray::left_button_up, true, true, click_action::send_click},
      {tray::left_button_up, false, false, click_action::send_click},
      {tray::right_button_up, true, true, click_action::show_menu},
      {tray::right_button_up, false, false, click_action::send_click},
      {tray::context_menu, false, true, click_action::show_menu},
      {0x0201, false, true, click_action::none},  // button down
      {0x0405, false, true, click_action::none},  // balloon click: the notification's
  };
  for (const auto& c : cases) EXPECT_EQ(tray::click_for(c.msg, c.primary, c.menu), c.want) << c.msg;
}

TEST(HotkeyTable, NamesNumbersAndReplies) {
  hotkeys::hotkey_table t;
  // Declarators in one statement are initialised left to right, so a, b and c are certain to be 1,
  // 2 and 3.
  int a = t.next_number(), b = t.next_number(), c = t.next_number();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 3);
  t.add(a, "boss");
  t.add(c, "boss");
  t.add(b, "other");
  // One name may hold several numbers. Taking it returns them all and removes them, which is why 1
  // has no name afterwards and a second take is empty.
  EXPECT_EQ(t.take("boss"), (std::vector<int>{1, 3}));
  EXPECT_EQ(t.name_of(1), nullptr);
  EXPECT_EQ(*t.name_of(2), "other");
  EXPECT_TRUE(t.take("boss").empty());
  EXPECT_EQ(t.next_number(), 4);  // never reused
  // An empty error text means success.
  EXPECT_EQ(hotkeys::register_reply(""), "{\"ok\":true}");
  EXPECT_EQ(hotkeys::register_reply(hotkeys::error_unusable),
            "{\"ok\":false,\"error\":\"needs exactly one known key plus modifiers\"}");
  EXPECT_EQ(hotkeys::keystroke_reply(false), "{\"ok\":false,\"trusted\":true}");
}

TEST(DragFileList, DropfilesBlock) {
  // A 20-byte header comes first, then each name in two-byte units with its NUL, then one more NUL
  // to end the list. The b is unit 5, so it sits at byte 20 + 2 * 5 = 30, and the final NUL is at
  // 34.
  auto block = dragdrop::dropfiles_block({L"C:\\a", L"b"});
  // 20 + 2 * (4 + 1 + 1 + 1 + 1)
  ASSERT_EQ(block.size(), 20u + 2 * 8);
  EXPECT_EQ(block[0], 20);
  EXPECT_EQ(block[16], 1);  // wide
  EXPECT_EQ(block[20], 'C');
  EXPECT_EQ(block[28], 0);   // NUL after C:\a
  EXPECT_EQ(block[30], 'b');
  EXPECT_EQ(block[34], 0);
  // With no names only the header and the closing NUL remain: 20 + 2.
  EXPECT_EQ(dragdrop::dropfiles_block({}).size(), 22u);
}

TEST(DragFileList, DropEvent) {
  EXPECT_EQ(dragdrop::drop_event({}), "DROP []");
  EXPECT_EQ(dragdrop::drop_event({"C:\\a \"b\".txt", "x"}), "DROP [\"C:\\\\a \\\"b\\\".txt\",\"x\"]");
}
