/*
 * Joins the arguments from index 2 on into one command line, quoting each separately and putting
 * single spaces between them.
 */
#include "tools/child_command_line.h"

#include "text/text.h"

namespace vorlix::tools {

std::optional<std::wstring> child_command_line(const std::vector<std::wstring>& args) {
  if (args.size() < 3) return std::nullopt;
  std::wstring line;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (i > 2) line += L' ';
    line += text::cmdline_quote(args[i]);
  }
  return line;
}

}  // namespace vorlix::tools
