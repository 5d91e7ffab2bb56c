// Which posted messages never reach a window procedure: the system's pointer-carrying
// messages, with the harmless hints let through when they come without their pointer.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/posted_messages.h"

namespace vorlix::platform {
namespace {

TEST(PostedMessages, PointerMessagesAreRefusedHintsAndOthersPass) {
  constexpr std::intptr_t bad = 0x4242424242;
  struct message_case {
    const char* name;
    unsigned id;
    std::intptr_t lparam;
    bool refused;
  };
  const message_case cases[] = {
      {"WM_GETDPISCALEDSIZE", 0x02E4, bad, true},
      {"WM_GETDPISCALEDSIZE without pointer", 0x02E4, 0, true},
      {"WM_DPICHANGED", 0x02E0, bad, true},
      {"WM_GETMINMAXINFO", 0x0024, bad, true},
      {"WM_NCCALCSIZE", 0x0083, bad, true},
      {"WM_WINDOWPOSCHANGING", 0x0046, bad, true},
      {"WM_SETTEXT", 0x000C, bad, true},
      {"WM_COPYDATA", 0x004A, bad, true},
      {"WM_SIZING", 0x0214, bad, true},
      {"WM_SETTINGCHANGE with a section", 0x001A, bad, true},
      {"WM_SETTINGCHANGE as a bare hint", 0x001A, 0, false},
      {"WM_POWERBROADCAST with setting data", 0x0218, bad, true},
      {"WM_POWERBROADCAST suspend", 0x0218, 0, false},
      {"WM_INITDIALOG", 0x0110, bad, true},
      {"WM_GETTITLEBARINFOEX", 0x033F, bad, true},
      {"EM_GETLINE", 0x00C4, bad, true},
      {"EM_SETWORDBREAKPROC", 0x00D0, bad, true},
      {"EM_GETSEL (pointers in both)", 0x00B0, bad, true},
      {"LB_GETTEXT", 0x0189, bad, true},
      {"CB_GETLBTEXT", 0x0148, bad, true},
      {"WM_IME_CONTROL with a form", 0x0283, bad, true},
      {"WM_IME_CONTROL as a bare request", 0x0283, 0, false},
      {"EM_SETSEL", 0x00B1, bad, false},
      {"LB_SETCURSEL", 0x0186, bad, false},
      {"WM_NULL", 0x0000, bad, false},
      {"WM_CLOSE", 0x0010, 0, false},
      {"WM_TIMER with a callback", 0x0113, bad, false},  // the system checks timer callbacks itself
      {"WM_COMMAND", 0x0111, bad, false},
      {"WM_LBUTTONDOWN", 0x0201, bad, false},
      {"WM_HOTKEY", 0x0312, bad, false},
      {"WM_APP wake", 0x8000, bad, false},
  };
  for (const auto& c : cases) EXPECT_EQ(refused_when_posted(c.id, c.lparam), c.refused) << c.name;
}

}  // namespace
}  // namespace vorlix::platform
