// The key-combination grammar and its virtual keys.
#include <gtest/gtest.h>

#include "menus_input/hotkeys/key_combo.h"

using namespace vorlix::menus_input::hotkeys;

namespace {
// A layout where "," and "é" have keys and nothing else does.
int fake_layout(char16_t c) {
  if (c == u',') return 0x1BC;  // shift state in the high byte, VK_OEM_COMMA below
  if (c == u'\u00e9') return 0x32;
  return -1;
}
}  // namespace

TEST(KeyCombo, GrammarAndKeys) {
  struct {
    const char* text;
    unsigned mods;
    int vk;  // 0: not usable
  } cases[] = {
      {"cmd+shift+k", ctrl | shift, 'K'},
      {"CTRL+Shift+K", ctrl | shift, 'K'},
      {"shift+ctrl+alt+win+a", ctrl | alt | shift | win, 'A'},
      {"meta+command+control+1", ctrl, '1'},
      {"opt+option+x", alt, 'X'},
      {"super+e", win, 'E'},
      {"Shift+F24", shift, 135},
      {"f1", 0, 112},
      {"f25", 0, 0},
      {"ctrl+f0", ctrl, 0},
      {"f012", 0, 0},
      {"ctrl+pgdn", ctrl, 34},
      {"pgup", 0, 33},
      {"alt+backtick", alt, 192},
      {"alt+`", alt, 192},
      {"cmd+,", ctrl, 188},  // alias to "comma", from the table
      {"enter", 0, 13},
      {"esc", 0, 27},
      {"delete", 0, 8},  // the Backspace key
      {"del", 0, 8},
      {"forwarddelete", 0, 46},
      {"ctrl+=", ctrl, 187},
      {"ctrl+'", ctrl, 222},
      {"ctrl+[", ctrl, 219},
      {"ctrl+\\", ctrl, 220},
      {"space", 0, 32},
      {"ctrl+\xC3\xA9", ctrl, 0x32},  // a character the layout maps
      {"ctrl+\xC2\xA7", ctrl, 0},     // one the layout has no key for
      {"ctrl+nope", ctrl, 0},
      {"ctrl+alt", ctrl | alt, 0},  // no key
      {"ctrl+k+j", ctrl, 0},        // two keys
      {"ctrl+", ctrl, 0},           // empty part
      {"ctrl++", ctrl, 0},
      {"+k", 0, 0},
      {"", 0, 0},
      {"ctrl + k", 0, 0},  // spaces make key words
  };
  for (const auto& c : cases) {
    key_combo k = parse_key_combo(c.text);
    EXPECT_EQ(k.modifiers, c.mods) << c.text;
    EXPECT_EQ(usable_key(k, fake_layout), c.vk) << c.text;
  }
}

TEST(KeyCombo, ValidityNeedsExactlyOneKeyWord) {
  EXPECT_TRUE(parse_key_combo("ctrl+ctrl+k").valid);
  EXPECT_FALSE(parse_key_combo("ctrl+k+j").valid);
  EXPECT_FALSE(parse_key_combo("ctrl+k+").valid);
  EXPECT_EQ(parse_key_combo("Ctrl+Return").key, "return");
  EXPECT_EQ(parse_key_combo("ctrl+Enter").key, "return");
}

TEST(KeyCombo, EventsAndFlags) {
  std::vector<key_event> want = {{17, false}, {16, false}, {'V', false}, {'V', true}, {16, true}, {17, true}};
  EXPECT_EQ(keystroke_events(ctrl | shift, 'V'), want);
  std::vector<key_event> all = keystroke_events(win | alt | ctrl | shift, 'A');
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all[0].vk, 17);
  EXPECT_EQ(all[1].vk, 18);
  EXPECT_EQ(all[2].vk, 16);
  EXPECT_EQ(all[3].vk, 91);
  EXPECT_EQ(all[6].vk, 91);
  EXPECT_EQ(all[9].vk, 17);
  EXPECT_EQ(keystroke_events(0, 13), (std::vector<key_event>{{13, false}, {13, true}}));
  EXPECT_EQ(hotkey_flags(ctrl | shift), 2u | 4u);
  EXPECT_EQ(hotkey_flags(alt | win), 1u | 8u);
}
