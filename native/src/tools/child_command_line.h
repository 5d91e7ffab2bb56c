// The command line a spawned or run child gets: the arguments after the mode word,
// each quoted so the child's own split gives them back unchanged.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vorlix::tools {

// `args` is the whole wide split: program name, mode word, command, its arguments.
// Nothing when there is no command after the mode word.
std::optional<std::wstring> child_command_line(const std::vector<std::wstring>& args);

}  // namespace vorlix::tools
