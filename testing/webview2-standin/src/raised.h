// Events raised on request. Each is remembered with a snapshot function, so a test can
// read later what the handlers did (a deferral may complete long after the event).
#pragma once

#include <functional>

#include "com_base.h"
#include "ops.h"
#include "state.h"

namespace vorlix::standin {

// Event numbers for the "event" request: reserved first, described once raised.
int reserve_event();
void describe(int event, std::function<json::value()> snapshot);
json::value snapshot_of(int event);
// At unload: the snapshots let go of the event arguments they keep.
void drop_event_snapshots();
void drop_downloads();

// The handlers of one event request: name → function raising it on the web view.
using event_fn = void (*)(const json::value& req, webview_record& r, view& v, const reply_fn& reply);
struct event_op {
  const char* name;
  event_fn fn;
};

// Raises now, or (with "async") after answering; raise gets the event's number.
void raise_and_answer(const json::value& req, const reply_fn& reply, std::function<void(int)> raise);

// Event tables of the request files.
extern const event_op resource_ops[];
extern const event_op page_ops[];
extern const event_op input_ops[];
extern const event_op download_ops[];

json::value str_value(const std::string& s);
json::value str_value(const std::wstring& s);
std::wstring wstr(const json::value& v);

}  // namespace vorlix::standin

namespace vorlix::standin {

// An enum field given as a number or as one of names (names[i] stands for i).
inline int enum_field(const json::value& v, std::initializer_list<const char*> names, int fallback) {
  if (v.is_number()) return static_cast<int>(v.integer());
  int i = 0;
  for (const char* n : names) {
    if (v.str() == n) return i;
    ++i;
  }
  return fallback;
}

inline json::value flag_value(bool b) { return json::value::from_bool(b); }

}  // namespace vorlix::standin
