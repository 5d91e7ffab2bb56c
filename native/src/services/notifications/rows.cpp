#include "services/notifications/rows.h"

#include "services/notifications/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::services::notifications {

using namespace wire::rows;

wire::command parse_notify(std::string_view l, wire::builder&) {
  auto f = text::tab_split(after(l, "NOTIFY "));
  return notify{field(f, 0), field(f, 1), field(f, 2), field(f, 3), field(f, 4) == "1",
                           text::wire_unescape(field(f, 5))};
}

}  // namespace vorlix::services::notifications
