// VORLIX_ICON at launch: the main window shows it as its large and small icon, and has none
// without it. (The headless host window cannot be asked from here: under Wine another
// process's WM_GETICON answers nothing, and a headless launcher loads no stand-in to ask
// from inside. headless_startup_pieces_test runs the headless start-up in its own process.)
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "launch_fixture.h"

namespace vorlix::testing {
namespace {

using standin::json::value;

// A 2 x 2 24-bit bitmap: any image GDI+ reads will do.
std::wstring icon_file() {
  std::string bmp = {'B', 'M'};
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    bmp.push_back(static_cast<char>(v & 0xFF));
    bmp.push_back(static_cast<char>(v >> 8));
  };
  u32(14 + 40 + 16); u32(0); u32(14 + 40);
  u32(40); u32(2); u32(2); u16(1); u16(24); u32(0); u32(16); u32(2835); u32(2835); u32(0); u32(0);
  for (int row = 0; row < 2; ++row) bmp += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
  std::wstring path = fresh_dir(L"icon") + L"\\app.bmp";
  write_file(path, bmp);
  return path;
}

TEST(LaunchIcon, MainWindowShowsTheIconFromTheEnvironment) {
  for (bool with_icon : {true, false}) {
    SCOPED_TRACE(with_icon ? "VORLIX_ICON set" : "no VORLIX_ICON");
    launch_options opts;
    if (with_icon) opts.env = {{L"VORLIX_ICON", icon_file()}};
    normal_launcher l(opts);
    HWND top = top_of(l.state_when(navigated));
    ASSERT_TRUE(IsWindow(top));
    value icons = l.call("{\"op\":\"windowIcons\",\"hwnd\":" + std::to_string(reinterpret_cast<UINT_PTR>(top)) + "}");
    ASSERT_TRUE(icons["ok"].boolean()) << icons.dump();
    EXPECT_EQ(icons["big"].boolean(), with_icon);
    EXPECT_EQ(icons["small"].boolean(), with_icon);
    EXPECT_EQ(l.quit(), 0u);
  }
}

}  // namespace
}  // namespace vorlix::testing
