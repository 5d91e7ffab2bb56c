// The launcher executable's entry: argument conversion, mode dispatch, usage text.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/environment.h"
#include "text/text.h"

namespace {

std::wstring launcher_path() {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self, n);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1) + L"vorlix-launcher.exe";
}

struct outcome {
  DWORD exit_code = 0xFFFFFFFF;
  std::string err;
};

// Runs the launcher with exactly this command line (so argument 0 is ours to choose)
// and collects its standard error until it exits.
outcome run_launcher(std::wstring command_line, bool with_stderr = true) {
  outcome out;
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &sa, 0)) return out;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW si{};
  si.cb = sizeof(si);
  if (with_stderr) {
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdError = write_end;
  }
  PROCESS_INFORMATION pi{};
  std::wstring exe = launcher_path();
  BOOL started = CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, with_stderr,
                                DETACHED_PROCESS, nullptr, nullptr, &si, &pi);
  CloseHandle(write_end);
  if (!started) {
    CloseHandle(read_end);
    return out;
  }
  // Drain while it runs and once more after it ended. Not reading to end of file: a
  // process the launcher causes to start (Wine's desktop) may inherit the write end.
  auto drain = [&] {
    DWORD avail = 0;
    while (PeekNamedPipe(read_end, nullptr, 0, nullptr, &avail, nullptr) && avail > 0) {
      char buf[4096];
      DWORD got = 0;
      if (!ReadFile(read_end, buf, sizeof(buf), &got, nullptr) || got == 0) return;
      out.err.append(buf, got);
    }
  };
  while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT) drain();
  drain();
  CloseHandle(read_end);
  GetExitCodeProcess(pi.hProcess, &out.exit_code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return out;
}

std::string usage_for(const std::string& name) {
  return "usage: " + name + " <html-file-or-url> <pipe-name> [title] [WxH] [version]\n       " + name +
         " --embed-icon <exe> <png>\n";
}

const std::wstring absent_pipe = L"\\\\.\\pipe\\vorlix-entry-test-absent";

}  // namespace

TEST(Entry, TooFewArgumentsPrintUsage) {
  struct { std::wstring cmd; std::string name; } cases[] = {
      {L"vorlix-launcher.exe", "vorlix-launcher.exe"},
      {L"vl page.html", "vl"},
      {L"vl --spawn", "vl"},
      {L"vl --embed-icon", "vl"},
      {L"\"C:\\My Apps\\pr\u00f6g.exe\" x", "C:\\My Apps\\pr\xC3\xB6g.exe"},  // UTF-16 -> UTF-8
  };
  for (const auto& c : cases) {
    outcome o = run_launcher(c.cmd);
    EXPECT_EQ(o.exit_code, 1u) << c.name;
    EXPECT_EQ(o.err, usage_for(c.name));
  }
}

TEST(Entry, UsageWithoutStandardErrorStillExitsCleanly) {
  EXPECT_EQ(run_launcher(L"vl", false).exit_code, 1u);
}

TEST(Entry, ModeWordsReachTheirModes) {
  // Run passes on the child's result; a child that cannot start gives 127.
  EXPECT_EQ(run_launcher(L"vl --run vorlix-no-such-program.exe").exit_code, 127u);
  // Spawn does not wait; a started child is success.
  EXPECT_EQ(run_launcher(L"vl --spawn cmd.exe /c exit 5").exit_code, 0u);
  outcome icon = run_launcher(L"vl --embed-icon vorlix-absent.exe vorlix-absent.png");
  EXPECT_EQ(icon.exit_code, 1u);
  EXPECT_EQ(icon.err.rfind("embed-icon: ", 0), 0u) << icon.err;
  // Hand-off to a pipe nobody serves: not delivered, and silent.
  outcome handoff = run_launcher(L"vl --handoff " + absent_pipe + L" hello");
  EXPECT_EQ(handoff.exit_code, 1u);
  EXPECT_EQ(handoff.err, "");
}

TEST(Entry, MisfitModeWordsAreNormalLaunches) {
  // Each takes the second argument as the pipe, which nobody serves: the launch fails
  // with code 1, and what it prints (if anything) is the launch's own, never the usage.
  std::wstring cases[] = {
      L"vl --open " + absent_pipe,
      L"vl --embed-icon " + absent_pipe + L" b.png extra",
      L"vl --handoff " + absent_pipe + L" msg extra",
  };
  const std::string cannot_connect =
      "launcher: cannot connect to " + vorlix::text::utf16_to_utf8(absent_pipe) + "\n";
  for (const auto& cmd : cases) {
    outcome o = run_launcher(cmd);
    EXPECT_EQ(o.exit_code, 1u) << vorlix::text::utf16_to_utf8(cmd);
    EXPECT_TRUE(o.err.empty() || o.err == cannot_connect) << o.err;
  }
}

TEST(ProcessEnvironment, BoundedReadsAndPresence) {
  using namespace vorlix::core;
  auto& env = process_environment();
  SetEnvironmentVariableW(L"VORLIX_ENTRY_TEST", std::wstring(127, L'a').c_str());
  EXPECT_EQ(read_narrow(env, L"VORLIX_ENTRY_TEST", 127), std::string(127, 'a'));
  SetEnvironmentVariableW(L"VORLIX_ENTRY_TEST", std::wstring(128, L'a').c_str());
  EXPECT_EQ(read_narrow(env, L"VORLIX_ENTRY_TEST", 127), std::nullopt);
  EXPECT_EQ(read_unbounded(env, L"VORLIX_ENTRY_TEST"), std::string(128, 'a'));
  SetEnvironmentVariableW(L"VORLIX_ENTRY_TEST", L"caf\u00e9");
  EXPECT_EQ(read_narrow(env, L"VORLIX_ENTRY_TEST", 7), "caf\xC3\xA9");
  SetEnvironmentVariableW(L"VORLIX_ENTRY_TEST", nullptr);

  // Present with an empty value counts as set.
  launch_config cfg;
  SetEnvironmentVariableW(L"VORLIX_LAUNCHER_DEBUG", L"");
  read_debug_env(env, cfg);
  EXPECT_TRUE(cfg.launcher_debug);
  SetEnvironmentVariableW(L"VORLIX_LAUNCHER_DEBUG", nullptr);
  read_debug_env(env, cfg);
  EXPECT_FALSE(cfg.launcher_debug);
}
