#include "bridge/page_call_win.h"

#include <cstdio>

#include "bridge/page_call.h"
#include "core/environment.h"
#include "wire/link.h"

namespace vorlix::bridge {

void on_page_invoke(const std::string& id, const std::string* request) {
  std::optional<std::string> line = call_event(id, request, main_page_log());
  if (!line) {
    if (core::launcher_debug()) std::fputs("launcher: page call dropped: bad id or no payload string\n", stderr);
    return;
  }
  if (core::launcher_debug()) {
    std::string_view args = std::string_view(*line).substr(6 + id.size());
    std::fprintf(stderr, "launcher: CALL %s %.*s\n", id.c_str(), static_cast<int>(args.size()), args.data());
  }
  wire::send_line(*line);
}

}  // namespace vorlix::bridge
