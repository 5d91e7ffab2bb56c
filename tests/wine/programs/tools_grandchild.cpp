// Starts a copy of itself, writes "<own pid> <child pid>" to the file given as its argument,
// then waits forever. Run as "tools_grandchild.exe --sleep" it only waits.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  if (std::wstring(argv[1]) == L"--sleep") {
    Sleep(INFINITE);
    return 0;
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" --sleep";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 3;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  std::string pids = std::to_string(GetCurrentProcessId()) + " " + std::to_string(pi.dwProcessId);
  // Written under a temporary name and renamed, so a reader never sees half of it.
  std::wstring tmp = std::wstring(argv[1]) + L".tmp";
  HANDLE f = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  WriteFile(f, pids.data(), static_cast<DWORD>(pids.size()), &written, nullptr);
  CloseHandle(f);
  MoveFileExW(tmp.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING);
  Sleep(INFINITE);
  return 0;
}
