// Process entry: wide command line -> UTF-8 arguments -> the launcher's main routine,
// which picks the job of this run.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/launch.h"
#include "core/launch_config.h"
#include "core/mode_select.h"
#include "engine/dll_search.h"
#include "text/text.h"
#include "tools/modes.h"
#include "tools/wide_args_win.h"

namespace vorlix::core {
namespace {

// A GUI program often has no standard error; writing then must simply do nothing.
void write_stderr(std::string_view text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0)
      return;
    text.remove_prefix(written);
  }
}

int launcher_main(int argc, char** argv) {
  switch (select_mode(argc, argv)) {
    case launcher_mode::embed_icon:
      return tools::embed_icon(argv[2], argv[3]);
    case launcher_mode::usage:
      write_stderr(usage_text(argc > 0 ? argv[0] : nullptr));
      return 1;
    case launcher_mode::spawn:
      return tools::spawn_mode(argc, argv);
    case launcher_mode::run:
      return tools::run_mode(argc, argv);
    case launcher_mode::open:
      return tools::open_mode(argc, argv);
    case launcher_mode::handoff:
      return tools::handoff_mode(argc, argv);
    case launcher_mode::normal_launch:
      store_launch_arguments(launch_arguments_of(argc, argv), config());
      return launch();
  }
  return 1;
}

// Diagnostics end in a bare LF, as the texts are written; text mode would make it CRLF.
void exact_line_ends_on_stderr() {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  int fd = _fileno(stderr);
  if (fd >= 0) _setmode(fd, _O_BINARY);
}

}  // namespace
}  // namespace vorlix::core

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vorlix::engine::restrict_dll_search();
  vorlix::core::exact_line_ends_on_stderr();
  const std::vector<std::wstring> wide = vorlix::tools::wide_arguments();
  if (wide.empty()) return vorlix::core::launcher_main(0, nullptr);

  std::vector<std::string> args;
  args.reserve(wide.size());
  for (const auto& w : wide) args.push_back(vorlix::text::utf16_to_utf8(w));
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);  // not counted; a guard for code that walks to a null
  return vorlix::core::launcher_main(static_cast<int>(args.size()), argv.data());
}
