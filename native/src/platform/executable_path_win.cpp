/*
 * Asks for the module path with a growing buffer until the whole path fits.
 */
#include "platform/executable_path.h"

#include <windows.h>

namespace vorlix::platform {

std::wstring executable_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller count is complete; 260 then
    // grows to 520, 1040 and so on.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace vorlix::platform
