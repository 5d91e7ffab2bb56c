#pragma once
#include "wire/handler_table.h"

namespace vorlix::wire {

// The reader's own rows: immediate replies and the pipe lock.
void register_own_handlers(handler_table& commands);

}  // namespace vorlix::wire
