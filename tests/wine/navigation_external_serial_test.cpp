// "external" hands the URL to the system's handler. The test prefix's http and https open
// commands are pointed at a recorder while it runs (prefix-wide: this file runs alone).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

// Replaces a scheme's open command and puts the old one back.
class open_command_override {
 public:
  open_command_override(const wchar_t* scheme, const std::wstring& command)
      : key_(std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command") {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
      wchar_t buf[1024];
      DWORD size = sizeof buf;
      DWORD type = 0;
      if (RegQueryValueExW(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
          type == REG_SZ)
        old_ = std::wstring(buf, size / sizeof(wchar_t)).c_str();
      RegCloseKey(k);
    }
    set(command);
  }
  ~open_command_override() {
    if (old_) set(*old_);
  }

 private:
  void set(const std::wstring& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
      return;
    RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
  }
  std::wstring key_;
  std::optional<std::wstring> old_;
};

std::string read_all(const std::wstring& path) {
  std::ifstream in(utf8_of(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(NavigationExternal, ExternalOpensTheUrlWithTheSystemHandlerAndTheWindowStays) {
  const std::wstring recorder = L"\"" + peer::beside_me(L"url_recorder.exe") + L"\" \"%1\"";
  open_command_override http(L"http", recorder), https(L"https", recorder);
  const std::wstring record = fresh_dir(L"urls") + L"\\urls.txt";
  secondary_launcher l(env_list{{L"VORLIX_TEST_URL_RECORD", record}});

  l.send("WINOPEN w1\t" + utf8_of(l.page));
  HWND w = l.window(L"w1");
  ASSERT_TRUE(w);
  l.next("NAV {\"window\":\"w1\",\"kind\":\"finish\"");
  const std::string wv = l.webview_field(w);
  l.call("{\"op\":\"navigate\"," + wv + ",\"url\":\"https://example.test/elsewhere?a=1&b=2\"}");
  auto q = l.next("NAVQ ");
  ASSERT_TRUE(q);
  l.send("NAVR " + q->substr(5, q->find(' ', 5) - 5) + " external");

  std::string seen;
  for (int i = 0; i < 250 && seen.empty(); ++i) {
    Sleep(40);
    seen = read_all(record);
  }
  EXPECT_EQ(seen, "https://example.test/elsewhere?a=1&b=2\n");
  Sleep(1200);
  auto lines = l.lines_until_barrier();
  for (const auto& line : lines) EXPECT_NE(line.rfind("NAV", 0), 0u) << line;
  value s = l.state_of(w);
  EXPECT_EQ(s["url"].str(), l.page_url);
  EXPECT_EQ(s["navigations"].size(), 2u);
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
