// A headless launcher on the stand-in runtime, for secondary windows: a private folder
// with a copy of the launcher and the loader, a page file, a fresh pipe, and the
// stand-in's control channel (it exists once the first window asked for a web view).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "launch_fixture.h"

namespace vorlix::testing {

using standin::json::value;

inline std::string json_text(const std::string& s) { return standin::json::quote(s); }

struct secondary_launcher {
  std::wstring dir;
  std::wstring exe;
  std::wstring page;
  std::string page_url;  // page as the launcher navigates to it
  std::wstring control_pipe;
  peer::pipe_server server;
  std::unique_ptr<peer::child> process;
  std::optional<standin::client> control;

  explicit secondary_launcher(env_list env = {}, bool headless = true) {
    dir = fresh_dir(L"secondary");
    exe = dir + L"\\vorlix-launcher.exe";
    EXPECT_TRUE(CopyFileW(peer::beside_me(L"vorlix-launcher.exe").c_str(), exe.c_str(), FALSE));
    EXPECT_TRUE(standin::place_loader(dir));
    page = dir + L"\\page.html";
    write_file(page, "<html><title>page</title></html>");
    control_pipe = peer::unique_pipe_name(L"vorlix-standin-secondary");

    peer::launch how;
    how.exe = exe;
    how.args = {page, server.name()};
    how.set_env = {{L"VORLIX_STANDIN_PIPE", control_pipe},
                   {L"VORLIX_WEBVIEW2_DATA", dir + L"\\data"},
                   {L"VORLIX_LAUNCHER_DEBUG", L"1"}};
    if (headless) how.set_env.push_back({L"VORLIX_NO_MAIN_WINDOW", L"1"});
    for (auto& e : env) how.set_env.push_back(std::move(e));
    how.unset_env = {L"VORLIX_PIPE_TOKEN", L"VORLIX_STANDIN_ENV", L"VORLIX_STANDIN_CONTROLLER",
                     L"VORLIX_STANDIN_NAVIGATIONS", L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"VORLIX_STANDIN_VERSION"};
    if (!headless) how.unset_env.push_back(L"VORLIX_NO_MAIN_WINDOW");
    process = std::make_unique<peer::child>(how);
    EXPECT_TRUE(process->ok()) << process->start_error();
    EXPECT_TRUE(server.accept(launch_wait, process.get())) << process->err();
    EXPECT_TRUE(server.read_until("SYS theme ", launch_wait));
    page_url = "file:///" + utf8_of(page);
    for (char& c : page_url)
      if (c == '\\') c = '/';
  }

  void send(std::string_view line) { EXPECT_TRUE(server.write_line(line)); }
  // The next line starting with prefix; the lines passed over land in skipped.
  std::optional<std::string> next(std::string_view prefix, std::vector<std::string>* skipped = nullptr,
                                  DWORD wait = launch_wait) {
    return server.read_until(prefix, wait, skipped);
  }
  // Everything the launcher sends until a reply to a command sent now, which it answers
  // after every earlier command has run on the UI thread.
  std::vector<std::string> lines_until_barrier() {
    static int n = 0;
    std::string id = "barrier" + std::to_string(++n);
    send("PERMCHK " + id + " camera");
    std::vector<std::string> skipped;
    EXPECT_TRUE(next("GOT " + id + " ", &skipped));
    return skipped;
  }

  standin::client& standin() {
    if (!control) control = standin::client::connect_name(control_pipe, launch_wait);
    EXPECT_TRUE(control.has_value());
    return *control;
  }
  value call(const std::string& request) { return standin().call(request); }

  std::vector<HWND> windows_of_class(const wchar_t* cls, const std::wstring* caption = nullptr) const {
    struct search {
      DWORD pid;
      const wchar_t* cls;
      const std::wstring* caption;
      std::vector<HWND> found;
    } s{process->pid(), cls, caption, {}};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
          auto& s = *reinterpret_cast<search*>(lp);
          DWORD pid = 0;
          GetWindowThreadProcessId(h, &pid);
          wchar_t name[64] = {};
          GetClassNameW(h, name, 64);
          wchar_t text[256] = {};
          GetWindowTextW(h, text, 256);
          if (pid == s.pid && std::wstring(name) == s.cls && (!s.caption || *s.caption == text)) s.found.push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
  }
  // The secondary window captioned `caption`, once it exists.
  HWND window(const std::wstring& caption, DWORD timeout_ms = 10000) const {
    ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
      auto found = windows_of_class(L"VorlixSecondary", &caption);
      if (!found.empty()) return found.front();
      if (GetTickCount64() > end) return nullptr;
      Sleep(20);
    }
  }
  // A popup's caption follows its document's title, so a popup is found as the secondary
  // window that is not `known`.
  HWND popup(HWND known = nullptr, DWORD timeout_ms = 10000) const {
    ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
      for (HWND h : windows_of_class(L"VorlixSecondary"))
        if (h != known) return h;
      if (GetTickCount64() > end) return nullptr;
      Sleep(20);
    }
  }
  value state_of(HWND hwnd) {
    return call("{\"op\":\"state\",\"hwnd\":" + std::to_string(reinterpret_cast<INT_PTR>(hwnd)) + "}");
  }
  template <typename Pred>
  value state_when(HWND hwnd, Pred pred, DWORD timeout_ms = 10000) {
    ULONGLONG end = GetTickCount64() + timeout_ms;
    value s = state_of(hwnd);
    while (!pred(s) && GetTickCount64() < end) {
      Sleep(20);
      s = state_of(hwnd);
    }
    return s;
  }
  // The web view's id in the stand-in, for requests that name it.
  std::string webview_field(HWND hwnd) {
    value s = state_when(hwnd, [](const value& v) { return v["webview"].integer() > 0; });
    return "\"webview\":" + std::to_string(s["webview"].integer());
  }

  // The policy's live timers, through the launcher's debug query on its host window.
  long long live_timers() const {
    static UINT query = RegisterWindowMessageW(L"VorlixDebugNavigationTimers");
    std::vector<HWND> hosts = windows_of_class(L"VorlixHost");
    if (hosts.empty()) hosts = windows_of_class(L"webview");
    if (hosts.empty()) return -1;
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hosts.front(), query, 0, 0, SMTO_BLOCK, 5000, &result)) return -1;
    return static_cast<long long>(result);
  }

  std::optional<DWORD> quit() {
    send("QUIT");
    return process->wait(launch_wait);
  }
};

// The navigation has run its course in the stand-in.
inline bool finished(const value& s, std::size_t navigations) {
  return s["navigations"].size() >= navigations && s["navigations"][navigations - 1]["done"].boolean();
}

inline std::string nav_line(const std::string& window, const std::string& kind, const std::string& url) {
  return "NAV {\"window\":" + json_text(window) + ",\"kind\":\"" + kind + "\",\"url\":" + json_text(url) + "}";
}

}  // namespace vorlix::testing
