// The link as the real launcher uses it at start-up: connection failure, the greeting
// and its token rule, and the two ways a backend ends the conversation.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <string>

#include "peer/peer.h"

namespace {

using vorlix::peer::beside_me;
using vorlix::peer::child;
using vorlix::peer::crlf_to_lf;
using vorlix::peer::launch;
using vorlix::peer::pipe_server;

constexpr DWORD kWait = 20000;

launch headless(const std::wstring& pipe) {
  launch how;
  how.exe = beside_me(L"vorlix-launcher.exe");
  how.args = {beside_me(L"no-page.html"), pipe};
  how.set_env = {{L"VORLIX_NO_MAIN_WINDOW", L"1"}};
  how.unset_env = {L"VORLIX_PIPE_TOKEN", L"VORLIX_LAUNCHER_DEBUG"};
  return how;
}

std::wstring repeat(std::wstring_view unit, int n) {
  std::wstring s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

TEST(LinkLaunch, NoPipeServerEndsWithExitCode1) {
  const std::wstring pipe = vorlix::peer::unique_pipe_name(L"launch-missing");
  child launcher(headless(pipe));
  ASSERT_TRUE(launcher.ok());
  EXPECT_EQ(launcher.wait(60000), 1u);
  EXPECT_EQ(crlf_to_lf(launcher.err()), "launcher: cannot connect to " + vorlix::peer::to_utf8(pipe) + "\n");
}

// What the launcher opens by the pipe's name must be a pipe served by this user. Here it is a
// plain file, which fails the peer check: the launcher ends at once and writes nothing, so
// the token never lands in the file. (Under Wine every process runs as one user, so a
// server of another user cannot be made.)
TEST(LinkLaunch, FailedPeerCheckEndsAtOnceWithoutAGreeting) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  const std::wstring file = std::wstring(tmp) + L"not-a-pipe-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  launch how = headless(file);
  how.set_env.push_back({L"VORLIX_PIPE_TOKEN", L"secret"});
  ULONGLONG start = GetTickCount64();
  child launcher(how);
  ASSERT_TRUE(launcher.ok());
  EXPECT_EQ(launcher.wait(kWait), 1u);
  EXPECT_LT(GetTickCount64() - start, 3000u) << "a failed check is not retried";
  EXPECT_EQ(crlf_to_lf(launcher.err()), "launcher: cannot connect to " + vorlix::peer::to_utf8(file) + "\n");
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 0u) << "the launcher wrote to what it did not trust";
  DeleteFileW(file.c_str());
}

TEST(LinkLaunch, GreetsOnlyWithATokenOf1To127Bytes) {
  struct row {
    const char* what;
    std::optional<std::wstring> token;
    bool greeted;
    bool end_by_quit;  // else the backend closes the pipe
  };
  const row rows[] = {
      {"127 bytes", repeat(L"t", 127), true, true},
      {"128 bytes", repeat(L"t", 128), false, false},
      {"no token", std::nullopt, false, true},
      // UTF-8 bytes count, not characters: 63 x two bytes + 1 = 127, 64 x two = 128.
      {"127 UTF-8 bytes", repeat(L"\u00e9", 63) + L"z", true, false},
      {"128 UTF-8 bytes", repeat(L"\u00e9", 64), false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    pipe_server server;
    ASSERT_TRUE(server.ok());
    launch how = headless(server.name());
    if (r.token) how.set_env.emplace_back(L"VORLIX_PIPE_TOKEN", *r.token);
    child launcher(how);
    ASSERT_TRUE(launcher.ok());
    ASSERT_TRUE(server.accept(kWait, &launcher)) << crlf_to_lf(launcher.err());
    auto first = server.read_line(kWait);
    ASSERT_TRUE(first.has_value()) << crlf_to_lf(launcher.err());
    if (r.greeted) {
      EXPECT_EQ(*first, "HELLO " + vorlix::peer::to_utf8(*r.token));
      first = server.read_line(kWait);
      ASSERT_TRUE(first.has_value());
    }
    // Whatever else it says, it never says HELLO after the first line.
    EXPECT_EQ(first->rfind("SYS theme ", 0), 0u) << *first;
    if (r.end_by_quit) {
      EXPECT_TRUE(server.write_line("QUIT"));
    } else {
      server.close();
    }
    EXPECT_EQ(launcher.wait(kWait), 0u);
    EXPECT_EQ(server.received().find("HELLO", 1), std::string::npos);
  }
}

TEST(LinkLaunch, PipelockCommandLocksThePipe) {
  pipe_server server;
  ASSERT_TRUE(server.ok());
  ASSERT_TRUE(server.add_instance());  // the lock arrives as a second client
  child launcher(headless(server.name()));
  ASSERT_TRUE(server.accept(kWait, &launcher));
  ASSERT_TRUE(server.read_until("SYS theme ", kWait).has_value());
  EXPECT_TRUE(server.write_line("PIPELOCK " + server.name_utf8()));
  // The reader runs the lock before it reads on, so this answer comes after it.
  EXPECT_TRUE(server.write_line("PERMCHK 5 camera"));
  EXPECT_EQ(server.read_until("GOT 5 ", kWait), "GOT 5 {\"status\":\"granted\"}");

  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetSecurityInfo(server.handle(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &sd),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(dacl, nullptr);
  EXPECT_EQ(dacl->AceCount, 3u);
  LocalFree(sd);

  EXPECT_TRUE(server.write_line("QUIT"));
  EXPECT_EQ(launcher.wait(kWait), 0u);
  EXPECT_EQ(crlf_to_lf(launcher.err()), "");
}

}  // namespace
