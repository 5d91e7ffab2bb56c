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

std::wstring icon_file() {
  std::wstring path = fresh_dir(L"icon") + L"\\app.bmp";
  write_file(path, tiny_bitmap());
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
