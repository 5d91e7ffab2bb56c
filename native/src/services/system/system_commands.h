// SECRET, LOGIN, POWER and SHELL: each takes its argument text and gives the JSON
// answer. UI thread; Windows only.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::system {

std::string run_secret(std::string_view rest);
// `title` names the start-up entry.
std::string run_login(std::string_view rest, std::string_view title);
std::string run_power(std::string_view rest);
std::string run_shell(std::string_view rest);

}  // namespace vorlix::services::system
