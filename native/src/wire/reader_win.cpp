#include <thread>

#include "platform/debug_log.h"
#include "wire/builder.h"
#include "wire/line_assembler.h"
#include "wire/link.h"
#include "wire/reader.h"
#include "wire/recognise.h"

namespace vorlix::wire {

namespace {

constexpr unsigned long transfer_size = 4096;

// Transfers need not match line boundaries, so the assembler and the builder both live across
// iterations: a line may span two reads, and an open block many lines. Each line is dispatched
// before the next read starts.
void read_loop(std::span<const row> table, const handler_table& handlers, void (*on_end)()) {
  line_assembler lines;
  builder blocks;
  char transfer[transfer_size];
  unsigned long moved = 0;
  while (pipe_transfer(false, transfer, transfer_size, &moved)) {
    lines.feed(
        std::string_view(transfer, moved),
        [&](std::string_view line) { dispatch(recognise(line, blocks, table), handlers); },
        [](std::size_t bytes) {
          platform::debug_line("launcher: dropped an overlong wire line (over %zu bytes)\n", bytes);
        });
  }
  if (on_end) on_end();
}

}  // namespace

void start_reader_thread(std::span<const row> table, const handler_table& handlers, void (*on_end)()) {
  // std::thread copies its arguments; std::cref keeps the handler table shared, and the copied
  // span still views the caller's rows.
  std::thread(read_loop, table, std::cref(handlers), on_end).detach();
}

}  // namespace vorlix::wire
