// Stands in for the system's URL handler in tests: appends the URL it was asked to open
// (its first argument) as one line to the file named by VORLIX_TEST_URL_RECORD.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  wchar_t path[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"VORLIX_TEST_URL_RECORD", path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH || argc < 2) return 1;
  HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  std::wstring url = argv[1];
  int bytes = WideCharToMultiByte(CP_UTF8, 0, url.c_str(), static_cast<int>(url.size()), nullptr, 0, nullptr, nullptr);
  std::string line(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, url.c_str(), static_cast<int>(url.size()), line.data(), bytes, nullptr, nullptr);
  line += "\n";
  DWORD written = 0;
  WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
  return 0;
}
