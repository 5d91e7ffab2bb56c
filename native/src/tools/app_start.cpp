/*
 * Derives the command line and the start folder from the executable's path text alone, without
 * asking the file system.
 */
#include "tools/app_start.h"

namespace vorlix::tools {

std::wstring app_command_line(std::wstring_view exe) {
  std::wstring line = L"\"";
  line += exe;
  line += L'"';
  return line;
}

std::wstring app_working_directory(std::wstring_view exe) {
  std::size_t sep = exe.find_last_of(L"\\/");
  if (sep == std::wstring_view::npos) return {};
  std::wstring_view folder = exe.substr(0, sep);
  // For C:\app.exe the folder is "C:", so the separator is included and the result is C:\.
  if (folder.empty() || folder.back() == L':') return std::wstring(exe.substr(0, sep + 1));
  return std::wstring(folder);
}

}  // namespace vorlix::tools
