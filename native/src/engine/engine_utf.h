// The engine's strict conversions: malformed input becomes empty text (the operation
// then goes on with it), unlike the launcher's replacing conversions.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::engine {

std::wstring widen_strict(std::string_view s);
std::string narrow_strict(std::wstring_view s);

}  // namespace vorlix::engine
