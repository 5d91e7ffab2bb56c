// The launcher's own executable, by its full path (any length). Windows only.
#pragma once
#include <string>

namespace vorlix::platform {

// Empty when the system cannot say.
std::wstring executable_path();

}  // namespace vorlix::platform
