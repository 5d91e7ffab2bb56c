// Pipe bytes -> line assembly -> recognition with builder blocks, the way the reader
// thread runs them. The first byte picks the read size so lines split across reads too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "wire/builder.h"
#include "wire/line_assembler.h"
#include "core/command_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t chunk = std::size_t{data[0]} % 64 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  vorlix::wire::line_assembler lines(512);  // small bound so overlong lines are reached
  vorlix::wire::builder blocks;
  std::size_t records = 0;
  for (std::size_t i = 0; i < bytes.size(); i += chunk) {
    lines.feed(
        bytes.substr(i, chunk),
        [&](std::string_view line) {
          if (vorlix::core::recognise_line(line, blocks)) ++records;
        },
        [](std::size_t) {});
  }
  return records == static_cast<std::size_t>(-1) ? 1 : 0;
}
