// Pipe bytes -> line assembly -> recognition with builder blocks, the way the reader
// thread runs them. The first byte picks the read size so lines split across reads too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "wire/block_records.h"
#include "wire/builder.h"
#include "wire/line_assembler.h"
#include "core/command_table.h"

namespace {

// A menu tree deeper than the builder's limit would let the UI thread's recursive build
// overflow its stack: fail the input. Walked without recursion.
void check_depth(const vorlix::wire::item_list& top) {
  std::vector<std::pair<const vorlix::wire::item_list*, std::size_t>> todo{{&top, 1}};
  while (!todo.empty()) {
    auto [list, depth] = todo.back();
    todo.pop_back();
    if (depth > vorlix::wire::max_menu_depth) std::abort();
    for (const auto& item : *list)
      if (!item.children.empty()) todo.push_back({&item.children, depth + 1});
  }
}

void check_menus(const vorlix::wire::command& c) {
  namespace cmd = vorlix::wire::cmd;
  if (auto* m = c.get<cmd::menu_set>())
    for (const auto& menu : m->menus) check_depth(menu.items);
  if (auto* t = c.get<cmd::tray>()) check_depth(t->items);
  if (auto* x = c.get<cmd::context_menu>()) check_depth(x->items);
}

}  // namespace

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
          vorlix::wire::command c = vorlix::core::recognise_line(line, blocks);
          if (!c) return;
          ++records;
          check_menus(c);
        },
        [](std::size_t) {});
  }
  return records == static_cast<std::size_t>(-1) ? 1 : 0;
}
