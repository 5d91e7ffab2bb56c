// A launcher started in a window station that is not visible (a service or CI session)
// says so and ends with exit code 3 before it touches the pipe.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"

namespace vorlix::testing {
namespace {

// Creates a window station and a desktop inside it, starts the launcher there with its standard
// error on a pipe, and checks the message, exit code 3 and the absence of a connection. The
// station must exist before the desktop, and both stay open until the launcher has ended.
TEST(HeadlessWindowStation, InvisibleStationEndsWithThreeBeforeThePipe) {
  std::wstring station_name = L"vorlix-ws-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
  HWINSTA station = CreateWindowStationW(station_name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
  ASSERT_TRUE(station);
  USEROBJECTFLAGS flags{};
  ASSERT_TRUE(GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr));
  if (flags.dwFlags & WSF_VISIBLE) GTEST_SKIP() << "this system makes new window stations visible";
  HWINSTA mine = GetProcessWindowStation();
  // CreateDesktopW creates the desktop in the calling process's current station, so this process
  // switches over briefly. It switches back before the assertion, so a failure does not leave
  // later tests in the wrong station.
  ASSERT_TRUE(SetProcessWindowStation(station));
  HDESK desktop = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  SetProcessWindowStation(mine);
  ASSERT_TRUE(desktop);

  peer::pipe_server server;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE err_read = nullptr, err_write = nullptr;
  ASSERT_TRUE(CreatePipe(&err_read, &err_write, &inherit, 0));
  // Only the write end should reach the child.
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

  std::wstring desk = station_name + L"\\Default";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.lpDesktop = desk.data();
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdError = err_write;
  std::wstring cmd = peer::quote_arg(peer::beside_me(L"vorlix-launcher.exe")) + L" page.html " + peer::quote_arg(server.name());
  // CreateProcessW gets no environment block, so the child inherits this process's variables; the
  // setting is removed right after the start.
  SetEnvironmentVariableW(L"VORLIX_NO_MAIN_WINDOW", L"1");
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(L"VORLIX_NO_MAIN_WINDOW", nullptr);
  // While this copy of the write end stayed open, the read loop below would never see the end of
  // the pipe.
  CloseHandle(err_write);
  ASSERT_TRUE(started) << GetLastError();

  // Reading comes before waiting, since a child blocked on a full pipe could not exit.
  std::string err;
  char buf[512];
  DWORD n = 0;
  while (ReadFile(err_read, buf, sizeof buf, &n, nullptr) && n > 0) err.append(buf, n);
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, wire_wait), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(peer::crlf_to_lf(err),
            "vorlix: cannot create the webview window: this process has no visible window station "
            "(service/CI/sandbox session?).\nvorlix: the app code is likely fine; run from an interactive desktop "
            "session.\n");
  EXPECT_FALSE(server.accept(200));  // it never connected
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(err_read);
  CloseDesktop(desktop);
  CloseWindowStation(station);
}

}  // namespace
}  // namespace vorlix::testing
