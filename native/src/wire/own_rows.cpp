/*
 * Parses rows whose answer is already known from the line alone: the parser builds the complete
 * reply record, and only the id is cut from the text. Each numeric offset is the token's length
 * plus its space.
 */
#include "wire/own_rows.h"

#include "wire/own_records.h"
#include "wire/row_parsing.h"

namespace vorlix::wire::own_rows {

namespace {

using namespace rows;

constexpr std::string_view unsupported_payload = "{\"ok\":false,\"error\":\"unsupported on windows\"}";
constexpr std::string_view status_unsupported = "{\"status\":\"unsupported\"}";

command unsupported_at(std::string_view line, std::size_t pos) {
  return cmd::reply{next_word(line, pos), s(unsupported_payload)};
}

}  // namespace

command pipelock(std::string_view l, builder&) { return cmd::pipelock{s(after(l, 9))}; }
// For "OSA 12 text", offset 4 makes next_word return "12"; the rest of the line is ignored.
command osa(std::string_view l, builder&) { return unsupported_at(l, 4); }
command ocr(std::string_view l, builder&) { return unsupported_at(l, 4); }
command record(std::string_view l, builder&) { return unsupported_at(l, 7); }
command winctrl(std::string_view l, builder&) { return unsupported_at(l, 8); }
command pickcolor(std::string_view l, builder&) { return unsupported_at(l, 10); }
command spotlight(std::string_view l, builder&) { return unsupported_at(l, 10); }

// "AI available 7" splits into "available" and "7", giving id 7 the status payload; other words
// get the error payload. Without a space after the word the command is empty, so no reply goes
// out.
command ai(std::string_view l, builder&) {
  auto p = split_space(l, 3);
  if (!p) return {};
  return cmd::reply{next_word(p->second, 0),
                    p->first == "available" ? s(status_unsupported) : s("{\"ok\":false,\"error\":\"not built in\"}")};
}

}  // namespace vorlix::wire::own_rows
