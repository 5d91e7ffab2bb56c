/*
 * Splits a LOGIN request into operation and path, checks the path, and builds the registry value's
 * name and data and the JSON answer. It works on text alone and leaves the registry to its caller.
 */
#include "services/system/login_request.h"

#include "text/op_fields.h"

namespace vorlix::services::system {

login_request parse_login_request(std::string_view rest) {
  text::op_fields f(rest);
  login_request r;
  r.op = f[0] == "get" ? login_op::get : f[0] == "set 1" ? login_op::enable : f[0] == "set 0" ? login_op::disable : login_op::unknown;
  r.path = f[1];
  return r;
}

bool login_path_usable(std::string_view path) {
  if (path.empty()) return false;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count as
  // below 0x20 and rule out paths with accented letters.
  for (char c : path)
    if (c == '"' || static_cast<unsigned char>(c) < 0x20) return false;
  // Either separator ends a folder, so C:\App\VLX.EXE leaves VLX.EXE, which is lowered to vlx.exe
  // and refused.
  std::size_t cut = path.find_last_of("\\/");
  std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name != "vlx.exe";
}

std::string login_value_name(std::string_view title) { return "vorlix-" + std::string(title); }

std::string login_value_data(std::string_view path) { return "\"" + std::string(path) + "\""; }

std::string login_answer(login_status s) {
  const char* word = s == login_status::enabled ? "enabled" : s == login_status::disabled ? "disabled" : "unsupported";
  return std::string("{\"status\":\"") + word + "\"}";
}

}  // namespace vorlix::services::system
