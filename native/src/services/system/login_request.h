// LOGIN: the start-up entry under the Run key, its checks and its answer.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::system {

enum class login_op { get, enable, disable, unknown };

struct login_request {
  login_op op = login_op::unknown;
  std::string path;  // the executable
};

// "get", "set 1", "set 0" (one field holding a space); anything else is unknown.
login_request parse_login_request(std::string_view rest);

// Whether the path may become the start-up command. Not when it is empty, when it is the
// framework's own runtime executable (vlx.exe, any case), or when it holds a double quote
// or a control character: the path is written between quotes, so a quote in it would end
// the path and pass the rest as arguments. No Windows path holds either.
bool login_path_usable(std::string_view path);

// "vorlix-" + the application title.
std::string login_value_name(std::string_view title);
// The path between double quotes.
std::string login_value_data(std::string_view path);

enum class login_status { enabled, disabled, unsupported };
std::string login_answer(login_status s);

}  // namespace vorlix::services::system
