// Control requests: one JSON line in, one JSON answer out (through reply, exactly once).
#pragma once

#include <functional>
#include <string>

#include "json_lite.h"

namespace vorlix::standin {

class view;
struct webview_record;

using reply_fn = std::function<void(std::string)>;

void handle_request(const std::string& line, const reply_fn& reply);

// Helpers shared by the request files.
json::value ok_answer();
std::string error_answer(const std::string& text);
webview_record* find_webview(const json::value& req);
json::value record_json(const webview_record& r, bool full);

// Event requests live beside the events they raise; each returns false for an op it
// does not know.
bool handle_cookie_request(const std::string& op, const json::value& req, const reply_fn& reply);
bool handle_event_request(const std::string& op, const json::value& req, webview_record& r, const reply_fn& reply);

}  // namespace vorlix::standin
