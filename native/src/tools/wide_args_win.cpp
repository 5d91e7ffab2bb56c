/*
 * Splits this process's command line into owned strings; CommandLineToArgvW returns a single
 * block, so one LocalFree releases every argument.
 */
#include "tools/wide_args_win.h"

#include <windows.h>
#include <shellapi.h>

namespace vorlix::tools {

std::vector<std::wstring> wide_arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return {};
  std::vector<std::wstring> args(argv, argv + count);
  LocalFree(argv);
  return args;
}

}  // namespace vorlix::tools
