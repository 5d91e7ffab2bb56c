// Prints every argument it received (the system's own split of its command line, program
// name excluded), one line each, as hex of the UTF-8 bytes. Writes to the file named by
// TOOLS_ECHO_OUT when that is set (a detached child has no useful stdout), else to stdout.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "text/text.h"

int wmain(int, wchar_t**) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return 2;
  std::string out;
  for (int i = 1; i < count; ++i) {
    for (unsigned char c : vorlix::text::utf16_to_utf8(argv[i])) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", c);
      out += hex;
    }
    out += '\n';
  }
  LocalFree(argv);

  wchar_t path[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"TOOLS_ECHO_OUT", path, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    WriteFile(f, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    CloseHandle(f);
  } else {
    // Straight to the handle: the C runtime's text mode would add CRs.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written,
              nullptr);
  }
  return 0;
}
