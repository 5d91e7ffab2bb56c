#include <cstdio>
#include <thread>

#include "core/environment.h"
#include "wire/builder.h"
#include "wire/line_assembler.h"
#include "wire/link.h"
#include "wire/reader_actions.h"
#include "wire/recognise.h"

namespace vorlix::wire {

namespace {

constexpr unsigned long transfer_size = 4096;

void read_loop() {
  line_assembler lines;
  builder blocks;
  char transfer[transfer_size];
  unsigned long moved = 0;
  while (pipe_transfer(false, transfer, transfer_size, &moved)) {
    lines.feed(
        std::string_view(transfer, moved),
        [&](std::string_view line) {
          if (auto c = recognise(line, blocks)) dispatch(std::move(*c));
        },
        [](std::size_t bytes) {
          if (core::launcher_debug())
            std::fprintf(stderr, "launcher: dropped an overlong wire line (over %zu bytes)\n", bytes);
        });
  }
  post_quit();
}

}  // namespace

void start_reader_thread() { std::thread(read_loop).detach(); }

}  // namespace vorlix::wire
