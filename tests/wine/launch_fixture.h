// A normal launch against the stand-in runtime: a private folder holding a copy of the
// launcher (and the loader, when asked), a page file, a fresh pipe and the stand-in's
// control channel under a name of the test's choosing.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "peer/peer.h"
#include "standin_client.h"

namespace vorlix::testing {

constexpr DWORD launch_wait = 30000;

using env_list = std::vector<std::pair<std::wstring, std::wstring>>;

inline std::wstring fresh_dir(const std::wstring& tag) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring dir = std::wstring(tmp) + L"vorlix-" + tag + L"-" + std::to_wstring(GetCurrentProcessId()) +
                     L"-" + std::to_wstring(GetTickCount64());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

inline void write_file(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(f);
}

// A 2 x 2 24-bit bitmap file's bytes: any image GDI+ reads will do.
inline std::string tiny_bitmap() {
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
  return bmp;
}

struct launch_options {
  bool loader_beside_exe = true;
  env_list env;
  std::vector<std::wstring> extra_args;  // title, size, version
  std::function<void()> on_connected;     // runs as soon as the launcher has connected
};

struct normal_launcher {
  std::wstring dir;
  std::wstring exe;
  std::wstring page;
  std::wstring control_pipe;
  peer::pipe_server server;
  std::unique_ptr<peer::child> process;
  std::optional<std::string> theme;
  std::optional<standin::client> control;

  explicit normal_launcher(launch_options opts = {}, bool expect_connect = true) {
    dir = fresh_dir(L"launch");
    exe = dir + L"\\vorlix-launcher.exe";
    EXPECT_TRUE(CopyFileW(peer::beside_me(L"vorlix-launcher.exe").c_str(), exe.c_str(), FALSE));
    if (opts.loader_beside_exe) EXPECT_TRUE(standin::place_loader(dir));
    page = dir + L"\\page.html";
    write_file(page, "<html><title>page</title></html>");
    control_pipe = peer::unique_pipe_name(L"vorlix-standin-test");

    peer::launch how;
    how.exe = exe;
    how.args = {page, server.name()};
    for (auto& a : opts.extra_args) how.args.push_back(a);
    how.set_env = {{L"VORLIX_STANDIN_PIPE", control_pipe}, {L"VORLIX_WEBVIEW2_DATA", dir + L"\\data"}};
    for (auto& e : opts.env) how.set_env.push_back(std::move(e));
    how.unset_env = {L"VORLIX_PIPE_TOKEN", L"VORLIX_LAUNCHER_DEBUG", L"VORLIX_NO_MAIN_WINDOW",
                     L"VORLIX_STANDIN_ENV", L"VORLIX_STANDIN_CONTROLLER",
                     L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"VORLIX_STANDIN_VERSION"};
    process = std::make_unique<peer::child>(how);
    EXPECT_TRUE(process->ok()) << process->start_error();
    if (!expect_connect) return;
    // The main window reports its state whenever it changes, from start-up on; tests that
    // are about those reports take the filter off.
    server.pass_over({"WINSTATE ", "WINGEOM "});
    EXPECT_TRUE(server.accept(launch_wait, process.get())) << process->err();
    if (opts.on_connected) opts.on_connected();
    theme = server.read_line(launch_wait);
    control = standin::client::connect_name(control_pipe, launch_wait);
    EXPECT_TRUE(control.has_value());
  }

  standin::json::value call(const std::string& request) {
    if (!control) return {};
    return control->call(request);
  }
  standin::json::value state() { return call(R"({"op":"state"})"); }

  void send(std::string_view line) { EXPECT_TRUE(server.write_line(line)); }
  std::optional<DWORD> quit() {
    send("QUIT");
    return process->wait(launch_wait);
  }

  // Polls the stand-in until pred holds for its state (commands are handled on the UI
  // thread after they are read, so their effect shows a moment later).
  template <typename Pred>
  standin::json::value state_when(Pred pred, DWORD timeout_ms = 10000) {
    ULONGLONG end = GetTickCount64() + timeout_ms;
    standin::json::value s = state();
    while (!pred(s) && GetTickCount64() < end) {
      Sleep(20);
      s = state();
    }
    return s;
  }
};

inline std::string utf8_of(const std::wstring& w) { return peer::to_utf8(w); }

// The stand-in has finished the first navigation of the main web view.
inline bool navigated(const standin::json::value& s) {
  return s["navigations"].size() > 0 && s["navigations"][0]["done"].boolean();
}

// The top-level window that hosts the web view in a stand-in state answer.
inline HWND top_of(const standin::json::value& state) {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(state["top"].integer()));
}

}  // namespace vorlix::testing
