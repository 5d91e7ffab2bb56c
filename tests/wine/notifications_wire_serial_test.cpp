// NOTIFY under Wine, which has no Windows Runtime classes: the toast path gives way to a
// balloon on the tray icon, whose click comes back as NOTIFYCLICK with the newest id; the
// identity step leaves a Start-menu shortcut that points at the program.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"
#include "process_windows.h"
#include "shell_balloons.h"
#include "platform/message_ids.h"

namespace vorlix::testing {
namespace {

// A headless launcher with a title of its own (the shortcut's name comes from it).
struct titled_launcher {
  peer::pipe_server server;
  std::unique_ptr<peer::child> process;

  titled_launcher(const std::wstring& title, env_list env = {}) {
    peer::launch how = headless_launch_of(server, std::move(env));
    how.args.push_back(title);
    how.set_env.push_back({L"VORLIX_LAUNCHER_DEBUG", L"1"});
    process = std::make_unique<peer::child>(how);
    EXPECT_TRUE(server.accept(wire_wait, process.get()));
    EXPECT_TRUE(server.read_line(wire_wait));  // theme
  }
  void send(std::string_view line) { EXPECT_TRUE(server.write_line(line)); }
  std::optional<DWORD> quit() {
    send("QUIT");
    return process->wait(wire_wait);
  }
  HWND host() const { return top_window_of(process->pid(), L"VorlixHost"); }

  // Waits until stderr holds `text` (the debug lines come from the UI thread).
  bool err_has(const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (process->err().find(text) != std::string::npos) return true;
      Sleep(25);
    }
    return false;
  }
};

std::wstring programs_folder() {
  wchar_t appdata[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata);
  return std::wstring(appdata) + L"\\Microsoft\\Windows\\Start Menu\\Programs";
}

std::wstring shortcut_target(const std::wstring& file) {
  using Microsoft::WRL::ComPtr;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> persist;
  wchar_t target[MAX_PATH] = {};
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))) &&
      SUCCEEDED(link.As(&persist)) && SUCCEEDED(persist->Load(file.c_str(), STGM_READ)))
    link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  return target;
}

void click_balloon(HWND host) {
  PostMessageW(host, platform::tray_callback_message, 1, NIN_BALLOONUSERCLICK);
}

TEST(NotificationsWire, BalloonInsteadOfToastAndItsClickReportsTheNewestId) {
  titled_launcher l(L"nd-balloon-test");
  HWND host = l.host();
  ASSERT_NE(host, nullptr);
  click_balloon(host);  // before any balloon: not believed

  l.send("NOTIFY first\tHello\tWorld\t\t1");
  ASSERT_TRUE(l.err_has("notification first: no toast, a balloon instead"));  // Wine has no toast classes
  ASSERT_TRUE(l.err_has("notification first shown as a balloon (title 5 units, text 5 units, flags 1)"))
      << l.process->err();
  EXPECT_TRUE(shell_shows_balloon(L"World"));  // what the tray shows
  l.send("NOTIFY second\t" + std::string(100, 'T') + "\tbody\tsub\t0\t[{\"id\":\"a\"}]");
  // Cut to the tray record's sizes; the subtitle leads the text; no sound (NIIF_NOSOUND).
  ASSERT_TRUE(l.err_has("notification second shown as a balloon (title 63 units, text 8 units, flags 17)"))
      << l.process->err();
  click_balloon(host);
  auto line = l.server.read_until("NOTIFY", wire_wait);
  EXPECT_EQ(line, "NOTIFYCLICK second");  // only the newest id is remembered
  // A click on the icon itself is no balloon click (the tray may report it its own way).
  PostMessageW(host, platform::tray_callback_message, 1, WM_LBUTTONUP);
  while (auto more = l.server.read_line(300)) EXPECT_NE(more->rfind("NOTIFY", 0), 0u) << *more;
  EXPECT_EQ(l.quit(), 0u);
  EXPECT_EQ(l.process->err().find("NOTIFYCLICK"), std::string::npos);
  DeleteFileW((programs_folder() + L"\\nd-balloon-test.lnk").c_str());
}

// An empty balloon text shows no balloon at all: a notification with only a title shows
// the title as the text. The tray's own tooltip is what is read back.
TEST(NotificationsWire, ATitleAloneIsTheBalloonsText) {
  titled_launcher l(L"nd-title-only-test");
  l.send("NOTIFY t1\tDownload complete");
  EXPECT_TRUE(shell_shows_balloon(L"Download complete")) << shown_balloon_texts().size() << " balloons shown";
  EXPECT_TRUE(l.err_has("notification t1 shown as a balloon (title 0 units, text 17 units, flags 17)")) << l.process->err();
  EXPECT_EQ(l.quit(), 0u);
  DeleteFileW((programs_folder() + L"\\nd-title-only-test.lnk").c_str());
}

TEST(NotificationsWire, BalloonOnTheAppsOwnTrayIconKeepsTrayClicksApart) {
  titled_launcher l(L"nd-tray-balloon-test");
  HWND host = l.host();
  ASSERT_NE(host, nullptr);
  l.send("TRAYBEGIN App\t\t1\ttip\t1");
  l.send("TRAYEND");
  l.send("NOTIFY n7\tOn the tray");
  ASSERT_TRUE(l.err_has("notification n7 shown as a balloon"));
  click_balloon(host);
  EXPECT_EQ(l.server.read_until("NOTIFY", wire_wait), "NOTIFYCLICK n7");
  PostMessageW(host, platform::tray_callback_message, 1, WM_LBUTTONUP);
  EXPECT_EQ(l.server.read_until("TRAY", wire_wait), "TRAYCLICK");
  // The tray removed, a later balloon brings an icon back.
  l.send("TRAYREMOVE");
  l.send("NOTIFY n8\tAgain");
  ASSERT_TRUE(l.err_has("notification n8 shown as a balloon"));
  click_balloon(host);
  EXPECT_EQ(l.server.read_until("NOTIFY", wire_wait), "NOTIFYCLICK n8");
  EXPECT_EQ(l.quit(), 0u);
  DeleteFileW((programs_folder() + L"\\nd-tray-balloon-test.lnk").c_str());
}

TEST(NotificationsWire, FirstNotificationLeavesAShortcutNamedAfterTheTitle) {
  const std::wstring lnk = programs_folder() + L"\\app.lnk";
  DeleteFileW(lnk.c_str());
  // Only non-ASCII characters: the identity is "vorlix.app", the shortcut "app.lnk".
  titled_launcher l(L"\x65E5\x672C");
  l.send("NOTIFY n1\tT");
  ASSERT_TRUE(l.err_has("notification n1 shown as a balloon"));
  EXPECT_EQ(l.quit(), 0u);
  std::wstring target = shortcut_target(lnk);
  EXPECT_EQ(target, peer::beside_me(L"vorlix-launcher.exe"));
  DeleteFileW(lnk.c_str());
}

TEST(NotificationsWire, StartUpShortcutPointsAtTheApplication) {
  const std::wstring lnk = programs_folder() + L"\\ndshortcuttest.lnk";  // spaces dropped
  DeleteFileW(lnk.c_str());
  const std::wstring app = L"C:\\Apps\\nd\\app.exe";
  titled_launcher l(L"nd shortcut test", env_list{{L"VORLIX_APP_EXE", app}});
  EXPECT_EQ(l.quit(), 0u);
  EXPECT_EQ(shortcut_target(lnk), app);
  DeleteFileW(lnk.c_str());
}

}  // namespace
}  // namespace vorlix::testing
