// Where the answer to a call goes, decided by the form of its id.
#pragma once
#include <string>
#include <string_view>

#include "bridge/call_routes.h"

namespace vorlix::bridge {

struct reply_route {
  enum kind_t { backend, secondary_window, main_window, dropped } kind = dropped;
  std::string got_id;   // backend: the digits after "q"
  std::string window;   // secondary_window: the window id before the first ":"
  std::string script;   // secondary_window: the window.__vorlResolve call
};

// "q" + digits: a GOT reply to the backend. An id with a colon: window.__vorlResolve of
// the page sequence number in the window whose call it was, or dropped when the routes
// hold no such call. Any other id: the main window's page call, dropped when the routes
// say it belongs to an earlier document or was answered already. Any non-zero error
// rejects.
reply_route route_of(std::string_view id, int error, std::string_view json, call_routes& routes);

// Routes the reply on the UI thread (defined on Windows).
void route_reply(std::string_view id, int error, std::string_view json);

}  // namespace vorlix::bridge
