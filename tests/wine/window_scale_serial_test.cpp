// Runs alone: it raises the prefix-wide display scale while a launcher starts.
// Logical and device pixels on a 150 % display: what GET reports and where pos and spos
// put the window, against what this process reads from Win32.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "launch_fixture.h"

using namespace vorlix::testing;
using vorlix::standin::json::value;

namespace {

// LogPixels raised until the launcher has connected (it takes the scale when its user
// interface starts), then put back.
struct scaled_display {
  HKEY key = nullptr;
  DWORD before = 0;
  bool had = false;
  explicit scaled_display(DWORD dpi) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
      return;
    DWORD size = sizeof before, type = 0;
    had = RegQueryValueExW(key, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&before), &size) ==
          ERROR_SUCCESS;
    RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  void restore() {
    if (!key) return;
    if (had)
      RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before), sizeof before);
    else
      RegDeleteValueW(key, L"LogPixels");
    RegCloseKey(key);
    key = nullptr;
  }
  ~scaled_display() { restore(); }
};

value answer_of(normal_launcher& l, const std::string& id, const std::string& query) {
  l.send("GET " + id + " " + query);
  auto line = l.server.read_until("GOT " + id + " ", launch_wait);
  EXPECT_TRUE(line);
  if (!line) return {};
  return vorlix::standin::json::parse(line->substr(5 + id.size()));
}

RECT rect_of(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

}  // namespace

TEST(WindowScale, LogicalPixelsOnA150PercentDisplay) {
  scaled_display display(144);
  launch_options opts;
  opts.extra_args = {L"Scaled", L"800x600"};
  opts.on_connected = [&] { display.restore(); };
  normal_launcher l(opts);
  display.restore();
  HWND main = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(main));

  value screens = answer_of(l, "s", "screens");
  ASSERT_EQ(screens.size(), 1u);
  const double scale = screens[0]["scale"].number();
  EXPECT_EQ(scale, 1.5);
  EXPECT_EQ(screens[0]["width"].integer(), std::lround(GetSystemMetrics(SM_CXSCREEN) / scale));
  EXPECT_EQ(screens[0]["pixels"]["width"].integer(), GetSystemMetrics(SM_CXSCREEN));

  value win = answer_of(l, "w", "win");
  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(win["width"].integer(), 800);  // 1200 device pixels
  EXPECT_EQ(win["pixels"]["width"].integer(), client.right);
  EXPECT_EQ(win["screen"]["scale"].number(), 1.5);

  struct {
    const char* op;
    LONG left, top;
  } moves[] = {
      {"WINOP pos 100 50", 150, 75},
      {"WINOP spos 0 10 20", 15, 30},
      {"WINOP spos 0 10 20 px", 10, 20},
      {"WINOP pos -7 3", -11, 5},  // -10.5 rounds away from zero; 4.5 too
  };
  int n = 0;
  for (const auto& m : moves) {
    l.send(m.op);
    answer_of(l, "m" + std::to_string(++n), "win");
    RECT r = rect_of(main);
    EXPECT_EQ(r.left, m.left) << m.op;
    EXPECT_EQ(r.top, m.top) << m.op;
  }
  value moved = answer_of(l, "p", "win");
  EXPECT_EQ(moved["x"].integer(), -7);
  EXPECT_EQ(moved["pixels"]["x"].integer(), -11);

  l.send("WINOP pxsize 300 150");  // device pixels
  answer_of(l, "z", "win");
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(answer_of(l, "z2", "win")["width"].integer(), 200);

  // A minimum size in logical pixels takes effect at the next resize, not at once, as
  // outer device pixels at the window's scale.
  l.send("WINOP minsize 400x300");
  answer_of(l, "n", "win");
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 300);
  MINMAXINFO info{};
  SendMessageW(main, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 600);
  EXPECT_EQ(info.ptMinTrackSize.y, 450);
  EXPECT_EQ(l.quit(), 0u);
}
