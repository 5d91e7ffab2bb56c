// Secondary windows on a scaled display: the page size and position are logical pixels.
// Changes a prefix-wide setting, so it runs alone.
#include <windows.h>

#include <gtest/gtest.h>

#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

// LogPixels raised while the launcher starts its user interface, then put back.
class display_scale {
 public:
  explicit display_scale(DWORD dpi) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ | KEY_WRITE, &key_) != ERROR_SUCCESS)
      return;
    DWORD size = sizeof before_, type = 0;
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&before_), &size) ==
           ERROR_SUCCESS;
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }
  ~display_scale() { restore(); }
  void restore() {
    if (!key_) return;
    if (had_)
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before_), sizeof before_);
    else
      RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
  DWORD before_ = 0;
  bool had_ = false;
};

TEST(SecondaryDisplayScale, SizeAndPositionAreLogicalPixels) {
  display_scale scale(144);
  secondary_launcher l;
  scale.restore();
  l.send("WINOPEN s1\t" + utf8_of(l.page) + "\t\t400x300");
  l.send("WINOPEN s2\t" + utf8_of(l.page) + "\t\t200x100\t0\t\t\t\t\t\t100\t40");
  HWND s1 = l.window(L"s1"), s2 = l.window(L"s2");
  ASSERT_TRUE(s1 && s2);
  RECT c1{}, c2{}, w2{};
  GetClientRect(s1, &c1);
  GetClientRect(s2, &c2);
  GetWindowRect(s2, &w2);
  EXPECT_EQ(c1.right, 600);
  EXPECT_EQ(c1.bottom, 450);
  EXPECT_EQ(c2.right, 300);
  EXPECT_EQ(c2.bottom, 150);
  EXPECT_EQ(w2.left, 150);
  EXPECT_EQ(w2.top, 60);
  value s = l.state_when(s1, [](const value& v) { return v["bounds"][2].integer() == 600; });
  EXPECT_EQ(s["bounds"][3].integer(), 450);
  EXPECT_DOUBLE_EQ(s["rasterizationScale"].number(), 1.5);  // 400 x 300 CSS pixels, as asked
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
