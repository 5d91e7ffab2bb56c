#include "services/taskbar/rows.h"

#include "services/taskbar/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::services::taskbar {

using namespace wire::rows;

wire::command parse_attention(std::string_view l, wire::builder&) {
  return attention{l.size() > 10 ? text::wire_atoi(l.substr(10)) : 0};
}
wire::command parse_badge_bare(std::string_view, wire::builder&) { return badge{}; }
wire::command parse_badge(std::string_view l, wire::builder&) { return badge{text::wire_unescape(after(l, 6))}; }
wire::command parse_progress(std::string_view l, wire::builder&) {
  return progress{l.size() > 9 ? text::wire_atof(l.substr(9)) : -1.0};
}
wire::command parse_appicon_bare(std::string_view, wire::builder&) { return appicon{}; }
wire::command parse_appicon(std::string_view l, wire::builder&) {
  return appicon{text::wire_unescape(after(l, 8))};
}
wire::command parse_auth(std::string_view l, wire::builder&) {
  auto [id, reason] = split_or_whole(l, 5);
  return auth{s(id), text::wire_unescape(reason)};
}

}  // namespace vorlix::services::taskbar
