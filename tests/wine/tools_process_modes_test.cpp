// --spawn and --run seen from outside: what the child receives, exit codes, and the
// job that ties a run child's tree to the launcher.
#include <cstdio>
#include <string>
#include <vector>

#include "tools_support.h"

namespace {

using namespace tools_test;

// Arguments that a naive join or quote would break.
const std::vector<std::wstring>& awkward_arguments() {
  // The empty string vanishes unless quoted. A trailing backslash must be doubled inside quotes,
  // or it would escape the closing one. "--run" must reach the child as plain data, and the last
  // character is a surrogate pair in UTF-16 but four bytes in UTF-8.
  static const std::vector<std::wstring> args = {
      L"plain",
      L"with space",
      L"",
      L"\"",
      L"say \"hi\"",
      L"trailing\\",
      L"C:\\My Dir\\",
      L"back\\\\slashes\\\\\"quoted\"",
      L"tab\there",
      L"\\\\server\\share\\",
      L"--run",
      L"caf\u00e9 \u65e5\u672c \U0001D11E",
  };
  return args;
}

// Each argument brings its own leading space, so the result can follow the quoted program
// directly.
std::wstring quoted_join(const std::vector<std::wstring>& args) {
  std::wstring line;
  for (const std::wstring& a : args) line += L" " + quote(a);
  return line;
}

// One line of hex per argument, so no argument byte can be mistaken for a separator: "plain" gives
// 706c61696e, and the empty argument gives a blank line.
std::string expected_echo(const std::vector<std::wstring>& args) {
  std::string out;
  for (const std::wstring& a : args) out += hex(vorlix::text::utf16_to_utf8(a)) + "\n";
  return out;
}

TEST(ToolsRunMode, ChildReceivesEveryArgumentUnchanged) {
  const auto& args = awkward_arguments();
  run_result r = run_launcher(L"--run " + quote(bin_file(L"tools_argv_echo.exe")) + quoted_join(args));
  EXPECT_EQ(r.code, 0u) << r.err;
  EXPECT_EQ(r.out, expected_echo(args));
}

TEST(ToolsSpawnMode, ChildReceivesEveryArgumentUnchangedWithoutBeingWaitedFor) {
  const auto& args = awkward_arguments();
  std::wstring out = temp_path(L"spawn-echo.txt");
  DeleteFileW(out.c_str());
  scoped_env env(L"TOOLS_ECHO_OUT", out);
  // The program path itself has a space to survive; a copy lives under such a folder.
  std::wstring dir = temp_path(L"spawn dir");
  CreateDirectoryW(dir.c_str(), nullptr);
  std::wstring exe = dir + L"\\argv echo.exe";
  ASSERT_TRUE(CopyFileW(bin_file(L"tools_argv_echo.exe").c_str(), exe.c_str(), FALSE));

  run_result r = run_launcher(L"--spawn " + quote(exe) + quoted_join(args));
  EXPECT_EQ(r.code, 0u) << r.err;
  std::string want = expected_echo(args);
  // The needle is the whole expected text, so a half-written file keeps the poll going. On a
  // mismatch it returns the last text read after 20 s.
  std::string got = wait_for_text(out, want);
  EXPECT_EQ(got, want);
  DeleteFileW(out.c_str());
  // Windows refuses to delete a running program's file, and the child may still be ending. Up to
  // 100 tries 50 ms apart allow about 5 s; the folder can go only once it is empty.
  for (int i = 0; i < 100 && !DeleteFileW(exe.c_str()); ++i) Sleep(50);
  RemoveDirectoryW(dir.c_str());
}

TEST(ToolsSpawnMode, CommandThatCannotStartExitsWithOne) {
  run_result r = run_launcher(L"--spawn " + quote(temp_path(L"no-such-program.exe")) + L" a");
  EXPECT_EQ(r.code, 1u);
  EXPECT_EQ(r.err, "");
}

TEST(ToolsRunMode, PassesExitCodesThrough) {
  // 4000000000 is above 2147483647, so it shows that the full unsigned 32-bit code gets through.
  const unsigned long codes[] = {0, 3, 255, 4000000000ul};
  for (unsigned long code : codes) {
    run_result r = run_launcher(L"--run " + quote(bin_file(L"tools_exit_with.exe")) + L" " +
                                std::to_wstring(code));
    EXPECT_EQ(r.code, code);
  }
}

TEST(ToolsRunMode, CommandThatCannotStartExitsWith127) {
  run_result r = run_launcher(L"--run " + quote(temp_path(L"no-such-program.exe")));
  // Differs from --spawn, which gives 1 for the same failure.
  EXPECT_EQ(r.code, 127u);
  EXPECT_EQ(r.err, "");
}

// With only the mode word the count test comes first: it is a usage error, not a bad command.
TEST(ToolsProcessModes, ModeWordAloneIsAUsageError) {
  for (const wchar_t* mode : {L"--run", L"--spawn"}) {
    run_result r = run_launcher(mode);
    EXPECT_EQ(r.code, 1u) << mode;
    EXPECT_EQ(r.err.rfind("usage: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--embed-icon <exe> <png>"), std::string::npos) << r.err;
  }
}

TEST(ToolsRunMode, KillingTheLauncherEndsTheChildAndItsChild) {
  std::wstring pids_file = temp_path(L"grandchild-pids.txt");
  DeleteFileW(pids_file.c_str());
  // Uses child directly because run_launcher would wait for the end, and this launcher has to be
  // killed while running.
  child launcher_run(launcher(), L"--run " + quote(bin_file(L"tools_grandchild.exe")) + L" " +
                                     quote(pids_file));
  ASSERT_TRUE(launcher_run.started());
  std::string pids = wait_for_text(pids_file, " ");
  unsigned long child_pid = 0, grandchild_pid = 0;
  ASSERT_EQ(std::sscanf(pids.c_str(), "%lu %lu", &child_pid, &grandchild_pid), 2) << pids;

  // Opened before the kill: an open handle keeps referring to the same process even after it ends,
  // whereas a bare id could be reused. The terminate right is for the cleanup below.
  HANDLE kids[2] = {OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, child_pid),
                    OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, grandchild_pid)};
  ASSERT_NE(kids[0], nullptr);
  ASSERT_NE(kids[1], nullptr);
  // A zero wait that times out proves the child was still alive before the kill.
  EXPECT_EQ(WaitForSingleObject(kids[0], 0), static_cast<DWORD>(WAIT_TIMEOUT));

  launcher_run.kill();
  for (HANDLE kid : kids) {
    bool ended = WaitForSingleObject(kid, 10000) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended);
    // Keeps a failed run from leaving processes behind. The checks in this loop are EXPECTs, so
    // both handles are still closed.
    if (!ended) TerminateProcess(kid, 1);
    CloseHandle(kid);
  }
  DeleteFileW(pids_file.c_str());
}

}  // namespace
