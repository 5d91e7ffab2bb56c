/*
 * Narrows the DLL search of the process and loads single DLLs by full path. restrict_dll_search()
 * changes process-wide state, so it protects only the loads that come after it. Both loaders go
 * through load_with_flags() and return null instead of falling back to a search by name.
 */
#include "engine/dll_search.h"

#include "platform/executable_path.h"
#include "webview/detail/backends/runtime_discovery.h"

namespace vorlix::engine {

namespace {

// Without the search flags (Windows 7 lacking its update) LoadLibraryExW refuses them.
HMODULE load_with_flags(const std::wstring& path, DWORD flags) {
  HMODULE m = LoadLibraryExW(path.c_str(), nullptr, flags);
  // This older flag also looks for dependencies in the DLL's own folder first, but needs a full
  // path.
  if (!m && GetLastError() == ERROR_INVALID_PARAMETER) m = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return m;
}

}  // namespace

void restrict_dll_search() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  using set_default_fn = BOOL(WINAPI*)(DWORD);
  // Looked up at run time, because a static import would stop the launcher from starting on
  // systems without the function.
  auto set_default = kernel ? reinterpret_cast<set_default_fn>(
                                  reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                            : nullptr;
  if (set_default) set_default(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  // Older systems: at least take the working directory out of the search.
  SetDllDirectoryW(L"");
}

std::wstring exe_folder() {
  const std::wstring path = vorlix::platform::executable_path();
  // "C:\app\x.exe" gives "C:\app". A path without a separator gives an empty folder, which
  // load_beside_exe() answers with null.
  std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

HMODULE load_beside_exe(const wchar_t* file) {
  std::wstring folder = exe_folder();
  if (folder.empty()) return nullptr;
  std::wstring path = folder + L"\\" + file;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  return load_with_flags(path, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE load_by_full_path(const std::wstring& path) {
  // The DLL-folder search flag requires a full path.
  if (!webview::detail::is_absolute_path(path)) return nullptr;
  return load_with_flags(path, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace vorlix::engine
