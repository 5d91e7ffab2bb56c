#include "bridge/reply_routing.h"

#include <utility>

#include "text/script_templates.h"

namespace vorlix::bridge {

namespace {
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

reply_route route_of(std::string_view id, int error, std::string_view json, call_routes& routes) {
  reply_route r;
  if (id.size() > 1 && id[0] == 'q' && all_digits(id.substr(1))) {
    r.kind = reply_route::backend;
    r.got_id = std::string(id.substr(1));
    return r;
  }
  if (id.find(':') != std::string_view::npos) {
    std::optional<call_routes::page_target> target = routes.take(id);
    if (!target) return r;
    // The one builder of this script: it refuses non-digits and drops leading zeros,
    // which a sloppy-mode page would read as an octal number.
    std::string script = scripts::resolve_eval_for(target->page_seq, error != 0, json);
    if (script.empty()) return r;
    r.kind = reply_route::secondary_window;
    r.window = std::move(target->window);
    r.script = std::move(script);
    return r;
  }
  if (routes.take_main(id)) r.kind = reply_route::main_window;
  return r;
}

}  // namespace vorlix::bridge
