// The wire reader thread: reads the pipe, cuts lines, recognises them against the command
// table and hands each record to the dispatcher. Windows only.
#pragma once
#include <span>

#include "wire/handler_table.h"
#include "wire/row_parsing.h"

namespace vorlix::wire {

// Starts the reader thread and detaches it. It ends when the pipe fails or ends, after
// calling on_end (the launch posts its quit closure there). Both tables outlive it.
void start_reader_thread(std::span<const row> table, const handler_table& handlers, void (*on_end)());

// Reader-side handlers run at once; every other record moves into one UI closure that
// runs its handler on the UI thread. A record with no handler is dropped (debug line).
void dispatch(command&& c, const handler_table& handlers);

}  // namespace vorlix::wire
