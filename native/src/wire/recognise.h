// Line recognition: one wire line (without its LF) and the builder state in, the
// command's record out, or nothing for builder lines and lines that match no row.
// Pure apart from the builder state it is handed; runs on the reader thread.
#pragma once
#include <optional>
#include <string_view>

#include "wire/builder.h"
#include "wire/commands.h"

namespace vorlix::wire {

std::optional<command> recognise(std::string_view line, builder& blocks);

}  // namespace vorlix::wire
