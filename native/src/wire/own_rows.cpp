#include "wire/own_rows.h"

#include "wire/own_records.h"
#include "wire/row_parsing.h"

namespace vorlix::wire::own_rows {

namespace {

using namespace rows;

constexpr std::string_view unsupported_payload = "{\"ok\":false,\"error\":\"unsupported on windows\"}";
constexpr std::string_view status_unsupported = "{\"status\":\"unsupported\"}";

command unsupported_at(std::string_view line, std::string_view word) {
  return cmd::reply{next_word(line, word.size()), s(unsupported_payload)};
}

}  // namespace

command pipelock(std::string_view l, builder&) { return cmd::pipelock{s(after(l, "PIPELOCK "))}; }
command osa(std::string_view l, builder&) { return unsupported_at(l, "OSA "); }
command ocr(std::string_view l, builder&) { return unsupported_at(l, "OCR "); }
command record(std::string_view l, builder&) { return unsupported_at(l, "RECORD "); }
command winctrl(std::string_view l, builder&) { return unsupported_at(l, "WINCTRL "); }
command pickcolor(std::string_view l, builder&) { return unsupported_at(l, "PICKCOLOR "); }
command spotlight(std::string_view l, builder&) { return unsupported_at(l, "SPOTLIGHT "); }

command ai(std::string_view l, builder&) {
  auto p = split_space(l, "AI ");
  if (!p) return {};
  return cmd::reply{next_word(p->second, 0),
                    p->first == "available" ? s(status_unsupported) : s("{\"ok\":false,\"error\":\"not built in\"}")};
}

}  // namespace vorlix::wire::own_rows
