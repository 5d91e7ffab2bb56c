/*
 * Splits a SECRET request into its fields, derives the credential's name from service and account,
 * and writes the JSON answers. It makes no system call, so the caller does the reading and
 * writing.
 */
#include "services/system/secret_request.h"

#include "text/op_fields.h"
#include "text/text.h"

namespace vorlix::services::system {

secret_request parse_secret_request(std::string_view rest) {
  text::op_fields f(rest);
  secret_request r;
  r.op = f[0] == "get" ? secret_op::get : f[0] == "set" ? secret_op::set : f[0] == "del" ? secret_op::del : secret_op::unknown;
  r.service = f[1];
  r.account = f[2];
  r.value = f[3];
  return r;
}

namespace {
std::string escaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // The percent sign is escaped too, or a service "a/b" and a service "a%2Fb/" could no longer
    // be told apart by their escapes: a literal "%2F" becomes "%252F".
    if (c == '%') out += "%25";
    else if (c == '/') out += "%2F";
    else if (c == '|') out += "%7C";
    else out += c;
  }
  return out;
}
}  // namespace

std::string credential_target(std::string_view service, std::string_view account) {
  // "mail" and "x/y" give "mail/x/y"; "a/b" and "c" give "a%2Fb|c".
  if (service.find('/') == std::string_view::npos) return std::string(service) + "/" + std::string(account);
  return escaped(service) + "|" + escaped(account);
}

std::string secret_value_answer(const std::optional<std::string>& value) {
  // A stored empty secret answers "", a missing one null.
  return "{\"ok\":true,\"value\":" + (value ? text::json_quote(*value) : std::string("null")) + "}";
}

std::string secret_too_large_answer(std::size_t bytes) {
  return "{\"ok\":false,\"error\":\"secret too large: " + std::to_string(bytes) +
         " bytes (Windows Credential Manager allows 2560)\"}";
}

std::string secret_write_failed_answer(unsigned long error) {
  return "{\"ok\":false,\"error\":\"credential write failed (" + std::to_string(error) + ")\"}";
}

}  // namespace vorlix::services::system
