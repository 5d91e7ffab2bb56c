// Plays a running application instance for open mode. Configured only through the
// environment, because open mode starts it with its path alone:
//   TOOLS_INSTANCE_PIPE      pipe name to listen on
//   TOOLS_INSTANCE_OUT       file to append to: "start <cwd>" once, then "msg <hex>" per connection
//   TOOLS_INSTANCE_DELAY_MS  wait this long before listening (default 0)
// Serves one connection, then exits; gives up after 30 s without one.
#include <windows.h>

#include <cstdio>
#include <string>

#include "text/text.h"

namespace {

std::wstring env(const wchar_t* name) {
  wchar_t buf[1024];
  DWORD n = GetEnvironmentVariableW(name, buf, 1024);
  return n > 0 && n < 1024 ? std::wstring(buf, n) : std::wstring();
}

void append(const std::wstring& path, const std::string& line) {
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
}

std::string hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char h[3];
    std::snprintf(h, sizeof h, "%02x", c);
    out += h;
  }
  return out;
}

}  // namespace

int wmain(int, wchar_t**) {
  const std::wstring pipe = env(L"TOOLS_INSTANCE_PIPE");
  const std::wstring out = env(L"TOOLS_INSTANCE_OUT");
  if (pipe.empty() || out.empty()) return 2;
  const std::wstring delay = env(L"TOOLS_INSTANCE_DELAY_MS");

  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  append(out, "start " + vorlix::text::utf16_to_utf8(cwd) + "\n");
  if (!delay.empty()) Sleep(std::wcstoul(delay.c_str(), nullptr, 10));

  HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) return 3;
  OVERLAPPED ov{};
  ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool connected = ConnectNamedPipe(server, &ov) != FALSE;
  if (!connected) {
    DWORD err = GetLastError();
    if (err == ERROR_PIPE_CONNECTED) {
      connected = true;
    } else if (err == ERROR_IO_PENDING && WaitForSingleObject(ov.hEvent, 30000) == WAIT_OBJECT_0) {
      DWORD ignored = 0;
      connected = GetOverlappedResult(server, &ov, &ignored, FALSE) != FALSE;
    }
  }
  if (!connected) return 4;

  std::string message;
  for (;;) {
    char buf[4096];
    DWORD got = 0;
    ResetEvent(ov.hEvent);
    BOOL ok = ReadFile(server, buf, sizeof buf, nullptr, &ov);
    if (!ok && GetLastError() != ERROR_IO_PENDING) break;
    if (!GetOverlappedResult(server, &ov, &got, TRUE) || got == 0) break;
    message.append(buf, got);
  }
  append(out, "msg " + hex(message) + "\n");
  CloseHandle(ov.hEvent);
  CloseHandle(server);
  return 0;
}
