// Runs alone: a test here changes the prefix-wide app theme, which other launchers read.
// The headless launch from the backend's side: first lines, the ways it ends.
#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace vorlix::testing {
namespace {

// Drives a launcher without a main window from the pipe server's end and checks its first lines
// and its exit code for several endings. The headless_launcher constructor already reads one line
// into theme, so next() continues with the second.
const wchar_t* personalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

TEST(HeadlessLaunch, FirstLineIsTheAppThemeFromTheRegistry) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, personalize, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD saved = 0, size = sizeof saved;
  // Remembers whether the value existed at all, since a missing value and a stored 0 lead to
  // different themes.
  bool had = RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved), &size) ==
             ERROR_SUCCESS;
  struct row {
    std::optional<DWORD> value;
    const char* line;
  };
  // The row that deletes the value has to stay last, because the restore after the loop relies on
  // it.
  for (const row& r : {row{0, "SYS theme dark"}, row{1, "SYS theme light"}, row{std::nullopt, "SYS theme light"}}) {
    if (r.value)
      RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*r.value), sizeof(DWORD));
    else
      RegDeleteValueW(key, L"AppsUseLightTheme");
    // Started only after the registry write, and ended before the next row changes the value
    // again.
    headless_launcher l;
    EXPECT_EQ(l.theme, r.line);
    EXPECT_EQ(l.quit(), 0u);
  }
  // Nothing to do otherwise: the last row deleted the value, so one that was absent at the start
  // is absent again.
  if (had)
    RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved), sizeof saved);
  RegCloseKey(key);
}

TEST(HeadlessLaunch, GreetingComesBeforeTheTheme) {
  headless_launcher l(env_list{{L"VORLIX_PIPE_TOKEN", L"tok-123"}});
  // With a token set, the line the constructor read is the greeting, so theme holds that and the
  // real theme comes next.
  EXPECT_EQ(l.theme, "HELLO tok-123");
  auto theme = l.next();
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->rfind("SYS theme ", 0), 0u) << *theme;
  EXPECT_EQ(l.quit(), 0u);
}

TEST(HeadlessLaunch, PipeCloseEndsWithZero) {
  headless_launcher l;
  ASSERT_TRUE(l.theme);
  l.send("TITLE@w1 unfinished block follows");
  l.send("MENUBEGIN");
  l.server.close();
  EXPECT_EQ(l.process->wait(wire_wait), 0u);
}

TEST(HeadlessLaunch, QuitInsideABlockStillEnds) {
  headless_launcher l;
  l.send("CTXBEGIN");
  // The block is left open, so QUIT arrives where another of its lines could stand.
  l.send("ITEM a");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(HeadlessLaunch, NoPipeServerMeansExitOneWithAMessage) {
  peer::launch how;
  how.exe = peer::beside_me(L"vorlix-launcher.exe");
  std::wstring name = peer::unique_pipe_name(L"nobody-listens");
  how.args = {L"page.html", name};
  how.set_env = {{L"VORLIX_NO_MAIN_WINDOW", L"1"}};
  peer::child c(how);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.wait(60000), 1u);
  EXPECT_EQ(peer::crlf_to_lf(c.err()), "launcher: cannot connect to " + peer::to_utf8(name) + "\n");
}

}  // namespace
}  // namespace vorlix::testing
