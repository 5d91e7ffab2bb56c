// A headless launcher on a fresh pipe, driven from the backend's end.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "peer/peer.h"

namespace vorlix::testing {

constexpr DWORD wire_wait = 20000;
using env_list = std::vector<std::pair<std::wstring, std::wstring>>;

inline peer::launch headless_launch_of(const peer::pipe_server& server,
                                       env_list env = {}) {
  peer::launch how;
  how.exe = peer::beside_me(L"vorlix-launcher.exe");
  how.args = {L"page.html", server.name()};
  how.set_env = {{L"VORLIX_NO_MAIN_WINDOW", L"1"}};
  for (auto& e : env) how.set_env.push_back(std::move(e));
  how.unset_env = {L"VORLIX_PIPE_TOKEN", L"VORLIX_LAUNCHER_DEBUG"};
  return how;
}

// Started, connected, and past its theme line.
struct headless_launcher {
  peer::pipe_server server;
  std::unique_ptr<peer::child> process;
  std::optional<std::string> theme;

  explicit headless_launcher(env_list env = {}) {
    process = std::make_unique<peer::child>(headless_launch_of(server, std::move(env)));
    EXPECT_TRUE(process->ok()) << process->start_error();
    EXPECT_TRUE(server.accept(wire_wait, process.get())) << process->err();
    theme = server.read_line(wire_wait);
  }

  void send(std::string_view line) { EXPECT_TRUE(server.write_line(line)); }
  std::optional<std::string> next() { return server.read_line(wire_wait); }

  // QUIT, then the process ends with its exit code.
  std::optional<DWORD> quit() {
    send("QUIT");
    return process->wait(wire_wait);
  }
};

}  // namespace vorlix::testing
