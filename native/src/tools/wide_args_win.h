// The process command line split by the system's own rules, in UTF-16. Windows only.
#pragma once
#include <string>
#include <vector>

namespace vorlix::tools {

// Empty when the split fails.
std::vector<std::wstring> wide_arguments();

}  // namespace vorlix::tools
