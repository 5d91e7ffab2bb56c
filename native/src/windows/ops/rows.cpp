#include "windows/ops/rows.h"

#include "text/text.h"
#include "windows/ops/records.h"
#include "wire/row_parsing.h"

namespace vorlix::windows::ops {

using namespace wire::rows;

wire::command parse_winop(std::string_view l, wire::builder&) {
  auto t = targeted(l, "WINOP", "main");
  if (!t) return {};
  return winop{t->first, s(t->second)};
}

wire::command parse_chrome(std::string_view l, wire::builder&) {
  auto t = targeted(l, "CHROME", "main");
  if (!t) return {};
  return chrome{t->first, text::tab_split(t->second)};
}

wire::command parse_dragwin(std::string_view, wire::builder&) { return dragwin{"main"}; }

wire::command parse_dragwin_at(std::string_view l, wire::builder&) {
  std::string_view w = after(l, "DRAGWIN@");
  return dragwin{w.empty() ? "main" : s(w)};
}

wire::command parse_resizewin(std::string_view l, wire::builder&) {
  auto t = targeted(l, "RESIZEWIN", "main");
  if (!t) return {};
  return resizewin{t->first, s(t->second)};
}

}  // namespace vorlix::windows::ops
