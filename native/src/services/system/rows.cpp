#include "services/system/rows.h"

#include "services/system/records.h"
#include "wire/own_records.h"
#include "wire/row_parsing.h"

namespace vorlix::services::system {

using namespace wire::rows;
namespace cmd = wire::cmd;

wire::command parse_shell(std::string_view l, wire::builder&) { return id_and_rest<shell>(l, "SHELL "); }
wire::command parse_power(std::string_view l, wire::builder&) { return id_and_rest<power>(l, "POWER "); }
wire::command parse_secret(std::string_view l, wire::builder&) { return id_and_rest<secret>(l, "SECRET "); }

// Without an operation the reader answers at once.
wire::command parse_login(std::string_view l, wire::builder&) {
  auto p = split_space(l, "LOGIN ");
  if (!p) return cmd::reply{s(after(l, "LOGIN ")), "{\"status\":\"unsupported\"}"};
  return login{s(p->first), s(p->second)};
}

}  // namespace vorlix::services::system
