// Where the launcher takes DLLs from. The working directory is %TEMP% (or wherever the
// backend started us), and anything can be planted there: no DLL comes from it or from PATH.
#pragma once
#include <windows.h>

#include <string>

namespace vorlix::engine {

// Early in the entry point: system DLLs only from System32 and the executable's folder.
void restrict_dll_search();

// The executable's own folder, without a trailing backslash; empty when unknown.
std::wstring exe_folder();

// `file` from the executable's folder by full path; null when it is not there.
HMODULE load_beside_exe(const wchar_t* file);

// A DLL by absolute path, its own dependencies from its folder and System32; null for a
// relative path.
HMODULE load_by_full_path(const std::wstring& path);

}  // namespace vorlix::engine
