// --spawn: start a command detached from this process and return at once.
#include <windows.h>

#include "tools/child_command_line.h"
#include "tools/modes.h"
#include "tools/wide_args_win.h"

namespace vorlix::tools {

int spawn_mode(int, char**) {
  std::optional<std::wstring> line = child_command_line(wide_arguments());
  if (!line) return 127;

  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line->data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                      nullptr, nullptr, &si, &pi))
    return 1;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}

}  // namespace vorlix::tools
