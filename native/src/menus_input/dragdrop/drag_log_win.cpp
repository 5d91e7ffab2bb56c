#include "menus_input/dragdrop/drag_log.h"

#include <cstdio>

#include "core/environment.h"

namespace vorlix::dragdrop {

void drag_log(const std::string& text) {
  if (!core::launcher_debug()) return;
  std::fprintf(stderr, "dragdbg: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace vorlix::dragdrop
