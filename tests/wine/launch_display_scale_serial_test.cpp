// The normal launch on a scaled display. Changes a prefix-wide setting, so it runs alone.
#include <windows.h>

#include <gtest/gtest.h>

#include "launch_fixture.h"

using namespace vorlix::testing;
using vorlix::standin::json::value;

TEST(LaunchNormal, ClientAreaFollowsTheDisplayScale) {
  // The display scale is a prefix-wide setting that a process takes when it starts its
  // user interface: it is raised until the launcher has connected. This file's tests run
  // alone, so no other launcher sees it.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ | KEY_WRITE, &key), ERROR_SUCCESS);
  DWORD before = 0, size = sizeof before, type = 0;
  bool had = RegQueryValueExW(key, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&before), &size) ==
             ERROR_SUCCESS;
  auto restore = [&] {
    if (!key) return;
    if (had) {
      RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before), sizeof before);
    } else {
      RegDeleteValueW(key, L"LogPixels");
    }
    RegCloseKey(key);
    key = nullptr;
  };
  DWORD dpi = 144;
  RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);

  launch_options opts;
  opts.extra_args = {L"Scaled", L"800x600"};
  opts.on_connected = restore;
  normal_launcher l(opts);
  restore();
  value s = l.state_when(navigated);
  RECT client{};
  GetClientRect(top_of(s), &client);
  EXPECT_EQ(client.right, 1200);
  EXPECT_EQ(client.bottom, 900);
  EXPECT_EQ(s["bounds"][2].integer(), 1200);
  EXPECT_EQ(s["bounds"][3].integer(), 900);
  // The page lays out at the monitor's scale: the bounds are 800 x 600 CSS pixels.
  EXPECT_DOUBLE_EQ(s["rasterizationScale"].number(), 1.5);
  EXPECT_EQ(l.quit(), 0u);
}
