#pragma once
#include "wire/block_records.h"  // context_menu, built by the CTXBEGIN block or CTXCLEAR

namespace vorlix::menus_input::context {

// The reader sets the process-wide suppression flag, then the record goes on to the UI.
struct ctxsuppress {
  bool on = false;
  bool operator==(const ctxsuppress&) const = default;
};

}  // namespace vorlix::menus_input::context
