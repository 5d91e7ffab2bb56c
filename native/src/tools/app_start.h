// How open mode starts an application that is not running yet.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::tools {

// The executable path in double quotes and nothing else.
std::wstring app_command_line(std::wstring_view exe);

// The executable's folder. Empty for a bare file name: the child then starts in the
// current directory, where such a name is found. A drive or share root keeps its
// separator, because "C:" alone would mean the drive's current directory instead.
std::wstring app_working_directory(std::wstring_view exe);

}  // namespace vorlix::tools
