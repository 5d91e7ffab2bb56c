// Start-up pieces used in-process: the Windows Runtime entry points' tri-state, and the
// headless start-up with VORLIX_ICON, asked from inside the process (Wine answers nothing
// to WM_GETICON from another one).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "launch_fixture.h"
#include "core/features.h"
#include "core/launch.h"
#include "core/launch_config.h"
#include "core/winrt.h"
#include "windows/app_icon.h"

namespace vorlix::core {
namespace {

std::wstring icon_file() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring path = std::wstring(temp) + L"vorlix-headless-icon-" + std::to_wstring(GetCurrentProcessId()) + L".bmp";
  testing::write_file(path, testing::tiny_bitmap());
  return path;
}

std::vector<HWND> thread_windows() {
  std::vector<HWND> all;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  return all;
}

TEST(HeadlessStartupPieces, TheIconFromTheEnvironmentIsLoadedButNoWindowShowsIt) {
  std::wstring icon = icon_file();
  SetEnvironmentVariableW(L"VORLIX_ICON", icon.c_str());
  SetEnvironmentVariableW(L"VORLIX_NO_MAIN_WINDOW", L"1");
  launch_config cfg;
  configure(cfg);
  ASSERT_TRUE(cfg.headless);
  ASSERT_FALSE(cfg.icon_path.empty());
  register_features(command_handlers(), windows::feature_hooks());

  HWND host = headless_startup(cfg);
  ASSERT_NE(host, nullptr);
  // The icon is there for the tray and the application-icon command...
  EXPECT_NE(windows::app_icon(), nullptr);
  // ...and no window of the launcher shows it, by window or by class.
  std::vector<HWND> windows = thread_windows();
  EXPECT_NE(std::find(windows.begin(), windows.end(), host), windows.end());
  for (HWND w : windows) {
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    SCOPED_TRACE(::testing::Message() << "window of class " << std::string(cls, cls + lstrlenW(cls)));
    for (WPARAM kind : {ICON_BIG, ICON_SMALL, ICON_SMALL2})
      EXPECT_EQ(SendMessageW(w, WM_GETICON, kind, 0), 0) << "WM_GETICON " << kind;
    EXPECT_EQ(GetClassLongPtrW(w, GCLP_HICON), 0);
    EXPECT_EQ(GetClassLongPtrW(w, GCLP_HICONSM), 0);
  }
  DeleteFileW(icon.c_str());
}

TEST(HeadlessStartupPieces, WinrtEntryPointsAreTriedOnceAndKept) {
  EXPECT_EQ(winrt_status(), winrt_state::untried);
  winrt_state first = load_winrt();
  ASSERT_NE(first, winrt_state::untried);
  EXPECT_EQ(load_winrt(), first);
  EXPECT_EQ(winrt_status(), first);
  if (first == winrt_state::loaded) {
    const winrt_functions& f = winrt();
    ASSERT_TRUE(f.ro_initialize && f.ro_get_activation_factory && f.create_string && f.delete_string &&
                f.string_raw_buffer);
    HSTRING s = nullptr;
    ASSERT_EQ(f.create_string(L"abc", 3, &s), S_OK);
    UINT32 n = 0;
    EXPECT_EQ(std::wstring(f.string_raw_buffer(s, &n)), L"abc");
    EXPECT_EQ(n, 3u);
    f.delete_string(s);
  }
}

}  // namespace
}  // namespace vorlix::core
