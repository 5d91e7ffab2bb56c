/*
 * Turns SHELL argument text into an operation and a target, and words the failure answer for
 * opening.
 */
#include "services/system/shell_request.h"

#include "text/op_fields.h"
#include "text/text.h"

namespace vorlix::services::system {

shell_request parse_shell_request(std::string_view rest) {
  text::op_fields f(rest);
  shell_request r;
  // Matching is exact: a misspelled or empty operation gives unknown, which run_shell answers with
  // unknown_op_answer.
  r.op = f[0] == "open" ? shell_op::open : f[0] == "reveal" ? shell_op::reveal : f[0] == "trash" ? shell_op::trash : shell_op::unknown;
  r.target = f[1];
  return r;
}

bool recycle_bin_takes(volume_kind kind) { return kind == volume_kind::fixed; }

std::string cannot_open_answer(long long result) {
  return "{\"ok\":false,\"error\":" + text::json_quote("cannot open (" + std::to_string(result) + ")") + "}";
}

}  // namespace vorlix::services::system
