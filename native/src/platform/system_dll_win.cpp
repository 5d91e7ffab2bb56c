#include "platform/system_dll.h"

#include <string>

namespace vorlix::platform {

HMODULE load_system_dll(const wchar_t* file) {
  HMODULE m = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (m || GetLastError() != ERROR_INVALID_PARAMETER) return m;
  // A system without the search flags: the same file by its full path.
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(dir, n) + L"\\" + file;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace vorlix::platform
