// Line recognition: one wire line (without its LF), the builder state and the ordered
// command table in, the command's record out; an empty command for builder lines and
// lines that match no row. Pure apart from the builder state; runs on the reader thread.
#pragma once
#include <span>
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"
#include "wire/row_parsing.h"

namespace vorlix::wire {

command recognise(std::string_view line, builder& blocks, std::span<const row> table);

}  // namespace vorlix::wire
