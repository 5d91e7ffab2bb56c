#include "services/capture/rows.h"

#include "services/capture/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::services::capture {

using namespace wire::rows;

wire::command parse_pdf(std::string_view l, wire::builder&) {
  auto p = split_space(l, "PDF ");
  if (!p) return {};
  return pdf{"main", s(p->first), s(p->second)};
}

wire::command parse_pdf_at(std::string_view l, wire::builder&) {
  auto w = split_space(l, "PDF@");
  if (!w) return {};
  auto p = split_space(w->second, 0);
  if (!p) return {};
  return pdf{s(w->first), s(p->first), s(p->second)};
}

wire::command parse_capture(std::string_view l, wire::builder&) {
  auto p = split_space(l, "CAPTURE ");
  if (!p) return capture{s(after(l, "CAPTURE ")), "0"};
  return capture{s(p->first), s(p->second)};
}

wire::command parse_thumb(std::string_view l, wire::builder&) { return id_and_rest<thumb>(l, "THUMB "); }

wire::command parse_find(std::string_view l, wire::builder&) {
  auto p = split_space(l, "FIND ");
  if (!p) return {};
  auto f = text::tab_split(p->second);
  return find{s(p->first), f[0], f.size() < 2 || f[1] != "0", field(f, 2) == "1"};
}

wire::command parse_stopfind(std::string_view l, wire::builder&) {
  std::string_view id = after(l, "STOPFIND ");
  std::size_t colon = id.find(':');
  return stopfind{s(id), colon == std::string_view::npos ? "main" : s(id.substr(0, colon))};
}

}  // namespace vorlix::services::capture
