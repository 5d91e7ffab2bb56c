#include "services/taskbar/rows.h"

#include "services/taskbar/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::services::taskbar {

using namespace wire::rows;

wire::command parse_attention(std::string_view l, wire::builder&) {
  return attention{text::wire_atoi(after(l, "ATTENTION "))};
}
wire::command parse_badge_bare(std::string_view, wire::builder&) { return badge{}; }
wire::command parse_badge(std::string_view l, wire::builder&) { return badge{text::wire_unescape(after(l, "BADGE "))}; }
wire::command parse_progress(std::string_view l, wire::builder&) {
  std::string_view value = after(l, "PROGRESS ");
  return progress{value.empty() ? -1.0 : text::wire_atof(value)};
}
wire::command parse_appicon_bare(std::string_view, wire::builder&) { return appicon{}; }
wire::command parse_appicon(std::string_view l, wire::builder&) {
  return appicon{text::wire_unescape(after(l, "APPICON "))};
}
wire::command parse_auth(std::string_view l, wire::builder&) {
  auto [id, reason] = split_or_whole(l, "AUTH ");
  return auth{s(id), text::wire_unescape(reason)};
}

}  // namespace vorlix::services::taskbar
