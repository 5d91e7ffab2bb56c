#include "webviews/run_script/rows.h"

#include "text/text.h"
#include "webviews/run_script/records.h"
#include "wire/row_parsing.h"

namespace vorlix::webviews::run_script {

using namespace wire::rows;

wire::command parse_eval(std::string_view l, wire::builder&) {
  auto t = targeted(l, "EVAL", "main");
  if (!t) return {};
  return eval{t->first, text::wire_unescape(t->second)};
}

wire::command parse_print(std::string_view, wire::builder&) { return eval{"main", "window.print()"}; }

wire::command parse_print_at(std::string_view l, wire::builder&) { return eval{s(after(l, "PRINT@")), "window.print()"}; }

}  // namespace vorlix::webviews::run_script
