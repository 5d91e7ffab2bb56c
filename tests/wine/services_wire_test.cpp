// The system services through the wire: a headless launcher answers SECRET, LOGIN, POWER,
// SHELL and COOKIES with one GOT line each.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "headless_fixture.h"
#include "polling.h"
#include "process_windows.h"

using namespace vorlix::testing;

namespace {

// Starts the launcher as a child process and talks to it over a pipe, checking the answers as a
// peer program would see them. titled_launcher owns both ends: its constructor starts the child,
// accepts the connection and reads the first line, ask pairs a command with its answer by id, and
// the destructor ends the child. Commands go out one at a time, each waiting for its answer, so
// later ones can rely on what earlier ones stored.
std::string unique(const char* tag) {
  return std::string(tag) + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
}

struct titled_launcher {
  vorlix::peer::pipe_server server;
  std::unique_ptr<vorlix::peer::child> process;

  // The title goes last, after the arguments headless_launch_of prepared. Failures are recorded
  // with EXPECT because a constructor cannot use ASSERT, which returns from the function.
  explicit titled_launcher(const std::string& title, env_list env = {}) {
    auto how = headless_launch_of(server, std::move(env));
    how.args.push_back(vorlix::peer::to_utf16(title));
    process = std::make_unique<vorlix::peer::child>(how);
    EXPECT_TRUE(process->ok());
    EXPECT_TRUE(server.accept(wire_wait, process.get()));
    server.read_line(wire_wait);  // theme
  }
  // The secrets test has already quit its launcher by now, so the result of this second QUIT is
  // not looked at.
  ~titled_launcher() {
    server.write_line("QUIT");
    process->wait(wire_wait);
  }
  // Sends the command and returns the payload of its GOT line.
  std::string ask(const std::string& id, const std::string& line) {
    EXPECT_TRUE(server.write_line(line));
    // Waits for the line with this id. On a timeout the caller gets a text no expected answer
    // equals, so the comparison fails readably.
    auto got = server.read_until("GOT " + id + " ", wire_wait);
    if (!got) return "(no answer)";
    // Cuts "GOT ", the id and one space: for s1 that is 5 + 2 = 7 characters.
    return got->substr(5 + id.size());
  }
};

// Wine's ntdll warns of every execution-state request, led by the calling thread's id:
// "<tid>:warn:ntdll:NtSetThreadExecutionState (0x<flags>, ...". Those of a process's
// standard error, in order, as (thread id, flags).
std::vector<std::pair<DWORD, EXECUTION_STATE>> traced_execution_states(const std::string& err) {
  const std::string mark = ":warn:ntdll:NtSetThreadExecutionState (0x";
  std::vector<std::pair<DWORD, EXECUTION_STATE>> out;
  for (std::size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1)) {
    std::size_t line = err.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    DWORD tid = std::strtoul(err.c_str() + line, nullptr, 16);
    EXECUTION_STATE flags = std::strtoul(err.c_str() + at + mark.size(), nullptr, 16);
    out.emplace_back(tid, flags);
  }
  return out;
}

// Wine writes a process's trace to the Unix standard error it was started with, which no
// Windows parent can capture: this launcher is started by a shell that sends it to a file.
struct traced_launcher {
  vorlix::peer::pipe_server server;
  std::wstring trace = L"Z:\\tmp\\" + vorlix::peer::to_utf16(unique("vorlix-trace")) + L".txt";
  HANDLE process = nullptr;

  explicit traced_launcher(const std::wstring& channels) {
    std::wstring unix_trace = trace.substr(2);
    for (auto& c : unix_trace)
      if (c == L'\\') c = L'/';
    std::wstring command = L"Z:\\bin\\sh -c \"exec env -u VORLIX_PIPE_TOKEN -u VORLIX_LAUNCHER_DEBUG "
                           L"VORLIX_NO_MAIN_WINDOW=1 WINEDEBUG=" + channels + L" /usr/lib/wine/wine64 '" +
                           vorlix::peer::beside_me(L"vorlix-launcher.exe") + L"' page.html '" + server.name() +
                           L"' 2>'" + unix_trace + L"'\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << GetLastError();
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);  // the shell's: Wine cannot wait for it
    EXPECT_TRUE(server.accept(wire_wait));
    ULONG pid = 0;
    EXPECT_TRUE(GetNamedPipeClientProcessId(server.handle(), &pid));
    process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    EXPECT_NE(process, nullptr) << "launcher " << pid << ": " << GetLastError();
    server.read_line(wire_wait);  // theme
  }
  ~traced_launcher() {
    if (process) {
      server.write_line("QUIT");
      if (WaitForSingleObject(process, wire_wait) != WAIT_OBJECT_0) TerminateProcess(process, 1);
      CloseHandle(process);
    }
    DeleteFileW(trace.c_str());
  }
  DWORD pid() const { return process ? GetProcessId(process) : 0; }
  std::string ask(const std::string& id, const std::string& line) {
    EXPECT_TRUE(server.write_line(line));
    auto got = server.read_until("GOT " + id + " ", wire_wait);
    return got ? got->substr(5 + id.size()) : "(no answer)";
  }
  std::string traced() const {
    HANDLE f = CreateFileW(trace.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return {};
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n) out.append(buffer, n);
    CloseHandle(f);
    return out;
  }
};

}  // namespace

TEST(ServicesWire, SecretsRoundTripAndStayOutOfStderr) {
  // Debug lines on: still nothing of a secret reaches standard error.
  titled_launcher l("vorlix", {{L"VORLIX_LAUNCHER_DEBUG", L"1"}});
  std::string args = "\t" + unique("vorlix-wire-test") + "\tcarol";
  EXPECT_EQ(l.ask("s1", "SECRET s1 set" + args + "\tHunter2-\\tsecret"), R"j({"ok":true})j");
  EXPECT_EQ(l.ask("s2", "SECRET s2 get" + args), R"j({"ok":true,"value":"Hunter2-\tsecret"})j");
  EXPECT_EQ(l.ask("s3", "SECRET s3 set" + args + "\t" + std::string(2561, 'z')),
            R"j({"ok":false,"error":"secret too large: 2561 bytes (Windows Credential Manager allows 2560)"})j");
  EXPECT_EQ(l.ask("s4", "SECRET s4 del" + args), R"j({"ok":true})j");
  EXPECT_EQ(l.ask("s5", "SECRET s5 get" + args), R"j({"ok":true,"value":null})j");
  EXPECT_EQ(l.ask("s6", "SECRET s6 rotate" + args), R"j({"ok":false,"error":"unknown op"})j");
  // The child must have ended before its output is searched, or lines written late could be
  // missed.
  l.server.write_line("QUIT");
  l.process->wait(wire_wait);
  // Searches only for the start of the secret, so a copy with its tab escaped some other way would
  // still be found.
  EXPECT_EQ(l.process->err().find("Hunter2"), std::string::npos) << l.process->err();
  EXPECT_EQ(l.process->out().find("Hunter2"), std::string::npos);
}

TEST(ServicesWire, LoginPowerShellAndCookiesWithoutWebView) {
  // The title names the Run entry, so a unique one keeps the test off other entries.
  std::string title = unique("Wire Login");
  titled_launcher l(title);
  std::string exe = "C:\\\\Apps\\\\wire.exe";
  EXPECT_EQ(l.ask("l1", "LOGIN l1 set 1\t" + exe), R"j({"status":"enabled"})j");
  EXPECT_EQ(l.ask("l2", "LOGIN l2 get\t" + exe), R"j({"status":"enabled"})j");
  EXPECT_EQ(l.ask("l3", "LOGIN l3 set 1\tC:\\\\a.exe\" /evil"), R"j({"status":"unsupported"})j");
  // Also the cleanup, since the Run entry would outlive the launcher.
  EXPECT_EQ(l.ask("l4", "LOGIN l4 set 0\t" + exe), R"j({"status":"disabled"})j");
  EXPECT_EQ(l.ask("l5", "LOGIN l5 get\t" + exe), R"j({"status":"disabled"})j");
  EXPECT_EQ(l.ask("l6", "LOGIN l6"), R"j({"status":"unsupported"})j");  // answered by the reader

  EXPECT_EQ(l.ask("p1", "POWER p1 on\t1"), R"j({"ok":true})j");
  EXPECT_EQ(l.ask("p2", "POWER p2 off"), R"j({"ok":true})j");

  EXPECT_EQ(l.ask("h1", "SHELL h1 trash\tC:\\\\no\\\\such\\\\file.txt"), R"j({"ok":false,"error":"no such file"})j");
  EXPECT_EQ(l.ask("h2", "SHELL h2 launch\tx"), R"j({"ok":false,"error":"unknown op"})j");

  // A headless launcher has no page to take cookies from. The made-up op further down gets the
  // same answer, so the absent webview is reported before the op is judged.
  EXPECT_EQ(l.ask("c1", "COOKIES c1 get"), R"j({"ok":false,"error":"no webview"})j");
  // A line without the space after the id is no command; the next one is still answered.
  l.server.write_line("SECRET lonely");
  EXPECT_EQ(l.ask("c2", "COOKIES c2 bogus"), R"j({"ok":false,"error":"no webview"})j");
}

// What the launcher asked of the system, seen through Wine's trace of its ntdll: the flags of
// each request, all made by the UI thread (the host window's), so they last.
TEST(ServicesWire, PowerRequestsReachTheSystemFromTheUiThread) {
  traced_launcher l(L"-all,warn+ntdll");
  ASSERT_NE(l.pid(), 0u);
  HWND host = nullptr;
  ASSERT_TRUE(holds_within([&] { return (host = top_window_of(l.pid(), L"VorlixHost")) != nullptr; }));
  DWORD ui_thread = GetWindowThreadProcessId(host, nullptr);
  EXPECT_EQ(l.ask("p1", "POWER p1 on\t1"), R"j({"ok":true})j");
  EXPECT_EQ(l.ask("p2", "POWER p2 on"), R"j({"ok":true})j");
  EXPECT_EQ(l.ask("p3", "POWER p3 off\t1"), R"j({"ok":true})j");
  const std::vector<std::pair<DWORD, EXECUTION_STATE>> expected = {
      {ui_thread, ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED},
      {ui_thread, ES_CONTINUOUS | ES_SYSTEM_REQUIRED},
      {ui_thread, ES_CONTINUOUS},
  };
  EXPECT_TRUE(holds_within([&] { return traced_execution_states(l.traced()).size() >= expected.size(); }));
  EXPECT_EQ(traced_execution_states(l.traced()), expected) << l.traced();
}
