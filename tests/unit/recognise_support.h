// Recognition over the launcher's command table, the way the reader thread runs it, with
// every feature's record type in view.
#pragma once
#include <optional>
#include <string_view>

#include "all_records.h"
#include "core/command_table.h"

namespace vorlix::wire {

inline std::optional<command> recognise(std::string_view line, builder& blocks) {
  command c = core::recognise_line(line, blocks);
  if (!c) return std::nullopt;
  return std::optional<command>(std::move(c));
}

}  // namespace vorlix::wire
