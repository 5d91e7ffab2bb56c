#include "webviews/secondary/rows.h"

#include "text/text.h"
#include "webviews/secondary/records.h"
#include "wire/row_parsing.h"

namespace vorlix::webviews::secondary {

using namespace wire::rows;

wire::command parse_winopen(std::string_view l, wire::builder&) {
  winopen r{text::tab_split(after(l, "WINOPEN "))};
  if (r.fields.size() > 3) text::scan_pair(r.fields[3], 'x', r.width, r.height);
  return r;
}

wire::command parse_winclose(std::string_view l, wire::builder&) { return winclose{s(after(l, "WINCLOSE "))}; }

}  // namespace vorlix::webviews::secondary
