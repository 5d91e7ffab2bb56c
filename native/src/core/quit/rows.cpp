#include "core/quit/rows.h"

#include "core/quit/records.h"

namespace vorlix::core::quit {

wire::command parse_quit(std::string_view, wire::builder&) { return quit{}; }

}  // namespace vorlix::core::quit
