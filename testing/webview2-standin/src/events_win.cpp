// Events raised on request as a page or user would cause them.
#include "loop.h"
#include "objects.h"
#include "raised.h"

namespace vorlix::standin {

namespace {

// Keeps a process-wide table of snapshot functions, one slot per event id, and answers requests
// that raise events. An op found by name can pass its work to raise_and_answer, which reserves an
// id and runs the raise callback; the callback fills the slot through describe, and snapshot_of
// reads it. Ids are slot positions plus one, so slots are reset but never erased.
std::vector<std::function<json::value()>>& table() {
  static auto* t = new std::vector<std::function<json::value()>>();
  return *t;
}

}  // namespace

json::value str_value(const std::string& s) { return json::value::from_string(s); }
json::value str_value(const std::wstring& s) { return json::value::from_string(utf8(s)); }
std::wstring wstr(const json::value& v) { return wide(v.str()); }

int reserve_event() {
  table().push_back([] { return json::value::make_object(); });
  return static_cast<int>(table().size());
}

void describe(int event, std::function<json::value()> snapshot) {
  if (event >= 1 && static_cast<std::size_t>(event) <= table().size()) table()[event - 1] = std::move(snapshot);
}

void drop_event_snapshots() {
  // Replacing the functions releases what they captured, such as event args, while ids already
  // given out stay valid.
  for (auto& s : table()) s = [] { return json::value::make_object(); };
}

json::value snapshot_of(int event) {
  if (event < 1 || static_cast<std::size_t>(event) > table().size()) return {};
  json::value v = table()[event - 1]();
  v.set("event", json::value::from_number(event));
  return v;
}

void raise_and_answer(const json::value& req, const reply_fn& reply, std::function<void(int)> raise) {
  int id = reserve_event();
  if (req["async"].boolean()) {
    json::value a = ok_answer();
    a.set("event", json::value::from_number(id));
    reply(a.dump());
    // The reply has already gone out with the id, so the caller can ask for the snapshot later.
    loop::post([raise, id] { raise(id); });
    return;
  }
  raise(id);
  json::value a = snapshot_of(id);
  a.set("ok", json::value::from_bool(true));
  reply(a.dump());
}

bool handle_event_request(const std::string& op, const json::value& req, webview_record& r, const reply_fn& reply) {
  for (const event_op* ops : {resource_ops, page_ops, input_ops, download_ops})
    for (const event_op* e = ops; e->name; ++e)
      if (op == e->name) {
        if (!r.live_view || r.closed) {
          reply(error_answer("webview closed"));
          return true;
        }
        // Holds a reference across the op, since the handlers it runs may release the view.
        ComPtr<view> keep(r.live_view);
        e->fn(req, r, *keep.Get(), reply);
        return true;
      }
  return false;
}

}  // namespace vorlix::standin
