#include "script_completions.h"

#include <optional>
#include <utility>
#include <vector>

namespace vorlix::standin::script_completions {

struct slot {
  bool released = false;
  std::optional<loop::task> due;
};

namespace {

bool holding = false;

std::vector<std::shared_ptr<slot>>& waiting() {
  static std::vector<std::shared_ptr<slot>> w;
  return w;
}

}  // namespace

std::shared_ptr<slot> reserve() {
  if (!holding) return nullptr;
  auto s = std::make_shared<slot>();
  waiting().push_back(s);
  return s;
}

void complete(const std::shared_ptr<slot>& s, loop::task t) {
  if (!s || s->released) {
    t();
    return;
  }
  s->due = std::move(t);
}

void set_held(bool held) {
  holding = held;
  if (held) return;
  std::vector<std::shared_ptr<slot>> released;
  released.swap(waiting());
  for (auto& s : released) {
    s->released = true;
    if (!s->due) continue;
    loop::post(std::move(*s->due));
    s->due.reset();
  }
}

void drop() {
  holding = false;
  std::vector<std::shared_ptr<slot>> dropped;
  dropped.swap(waiting());
  for (auto& s : dropped) s->due.reset();
}

}  // namespace vorlix::standin::script_completions
