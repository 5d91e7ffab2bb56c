/*
 * Turns a DLG row into a dlg, its fields split at tabs; a row split_space rejects gives an empty
 * command.
 */
#include "services/dialogs/rows.h"

#include "services/dialogs/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::services::dialogs {

using namespace wire::rows;

wire::command parse_dlg(std::string_view l, wire::builder&) {
  auto p = split_space(l, "DLG ");
  if (!p) return {};
  return dlg{s(p->first), text::tab_split(p->second)};
}

}  // namespace vorlix::services::dialogs
