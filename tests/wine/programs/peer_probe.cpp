// A stand-in program for the peer's own tests.
//   peer_probe args <a> <b> ...   prints each argument on a line of its own
//   peer_probe env <NAME> ...     prints NAME=value or "NAME unset"; "to stderr" on stderr; exits 3
//   peer_probe echo <pipe>        connects, answers each line with "ECHO " + line, exits 7 after QUIT
//   peer_probe stdin              copies stdin to stdout
#include <windows.h>

#include <cstdio>
#include <string>

#include "peer/peer.h"

namespace {

int echo(const std::wstring& pipe) {
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 100 && h == INVALID_HANDLE_VALUE; ++i) {
    h = CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) Sleep(50);
  }
  if (h == INVALID_HANDLE_VALUE) return 1;
  std::string buf;
  char chunk[1024];
  DWORD n = 0;
  while (ReadFile(h, chunk, sizeof chunk, &n, nullptr) && n > 0) {
    buf.append(chunk, n);
    for (auto lf = buf.find('\n'); lf != std::string::npos; lf = buf.find('\n')) {
      const std::string line = buf.substr(0, lf);
      buf.erase(0, lf + 1);
      const std::string reply = "ECHO " + line + "\n";
      DWORD w = 0;
      WriteFile(h, reply.data(), static_cast<DWORD>(reply.size()), &w, nullptr);
      if (line == "QUIT") {
        CloseHandle(h);
        return 7;
      }
    }
  }
  CloseHandle(h);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring mode = argv[1];
  if (mode == L"args") {
    for (int i = 2; i < argc; ++i) std::printf("[%s]\n", vorlix::peer::to_utf8(argv[i]).c_str());
    return 0;
  }
  if (mode == L"env") {
    for (int i = 2; i < argc; ++i) {
      wchar_t value[512];
      const DWORD n = GetEnvironmentVariableW(argv[i], value, 512);
      const std::string name = vorlix::peer::to_utf8(argv[i]);
      if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        std::printf("%s unset\n", name.c_str());
      else
        std::printf("%s=%s\n", name.c_str(), vorlix::peer::to_utf8(std::wstring(value, n)).c_str());
    }
    std::fputs("to stderr\n", stderr);
    return 3;
  }
  if (mode == L"echo" && argc >= 3) return echo(argv[2]);
  if (mode == L"stdin") {
    char chunk[1024];
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), chunk, sizeof chunk, &n, nullptr) && n > 0)
      std::fwrite(chunk, 1, n, stdout);
    return 0;
  }
  return 2;
}
