// --run: run a command on our standard handles, wait, and pass its exit code on.
// The child lives in a kill-on-close job, so killing us takes its whole tree down.
#include <windows.h>

#include "tools/child_command_line.h"
#include "tools/modes.h"
#include "tools/wide_args_win.h"

namespace vorlix::tools {
namespace {

// Deliberately never closed: the job must end with this process, not before.
HANDLE kill_on_close_job() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

}  // namespace

int run_mode(int, char**) {
  std::optional<std::wstring> line = child_command_line(wide_arguments());
  if (!line) return 127;

  HANDLE job = kill_on_close_job();

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);

  // Suspended so that nothing the child starts can escape the job before it is assigned.
  DWORD flags = CREATE_NO_WINDOW | (job != nullptr ? CREATE_SUSPENDED : 0);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line->data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &si,
                      &pi))
    return 127;
  if (job != nullptr) {
    AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);
  }
  CloseHandle(pi.hThread);

  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(pi.hProcess, &code)) code = 1;
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

}  // namespace vorlix::tools
