// --open: hand a URL, a path or an activation to an application instance, starting the
// application first when no instance listens.
#include <windows.h>

#include <string>

#include "text/text.h"
#include "tools/app_start.h"
#include "tools/modes.h"
#include "tools/open_message.h"
#include "wire/link.h"

namespace vorlix::tools {
namespace {

// Serves both as this mode's failure exit code and as the handoff_write result that leads to a
// start and retries.
constexpr int kNotDelivered = 1;
// 100 waits of 150 ms add up to 15 seconds, plus the time the attempts themselves take.
constexpr int kStartRetries = 100;
constexpr DWORD kStartRetryMs = 150;

bool names_existing_entry(const std::string& target) {
  // Folders count as well as files.
  return GetFileAttributesW(text::utf8_to_utf16(target).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool start_application(const std::string& exe) {
  std::wstring wexe = text::utf8_to_utf16(exe);
  std::wstring line = app_command_line(wexe);
  std::wstring dir = app_working_directory(wexe);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command-line buffer, so line is not const. With no
  // application name given, the program is taken from the quoted path in line.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                      nullptr, dir.empty() ? nullptr : dir.c_str(), &si, &pi))
    return false;
  // Closing the handles does not end the new process; it only drops the references held here.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace

int open_mode(int argc, char** argv) {
  if (argc < 4) return kNotDelivered;
  const std::string pipe = argv[2];
  const std::string exe = argv[3];
  const std::string target = argc >= 5 ? argv[4] : "";

  bool existing = target_looks_like_url(target) && names_existing_entry(target);
  const std::string message = open_message(target, existing);

  // Only a result of 1 leads to starting the application; any other result is returned at once.
  int result = wire::handoff_write(pipe, message);
  if (result != kNotDelivered) return result;

  if (!start_application(exe)) return kNotDelivered;
  for (int i = 0; i < kStartRetries && result == kNotDelivered; ++i) {
    // The wait comes first to give the new process time to begin listening.
    Sleep(kStartRetryMs);
    result = wire::handoff_write(pipe, message);
  }
  return result;
}

}  // namespace vorlix::tools
