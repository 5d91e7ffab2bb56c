// The real-browser mode's process-wide part: the one DevTools connection (chosen by
// VORLIX_STANDIN_BROWSER=<host:port>), a browser context per user data folder, Wine's drive
// roots for file URLs, and the browser-level events handed to the page they concern.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "cdp/connection.h"

namespace vorlix::standin::real {

using json = vorlix::cdp::json;

// Whether web views made now are real pages (the variable is read at each creation).
bool enabled();

// The connection, opened on first use; null, and *error set, when the browser is not there.
vorlix::cdp::connection* browser(std::string* error);

// The browser context of a user data folder, made on first use ("" on failure).
std::string context_for(const std::string& user_data_folder, std::string* error);

// The Linux path of a Windows path under Wine ("" when there is none).
std::string unix_path(const std::wstring& windows_path);

// Launcher-side URL ↔ browser-side URL (Wine drives ↔ Linux paths).
std::string to_browser(const std::string& url);
std::string from_browser(const std::string& url);

// Browser-level events about one target (Target.targetInfoChanged, Target.targetCreated and
// the waiting Target.attachedToTarget of a target it opened, Target.targetDestroyed, and
// browser_gone_event when the connection to the browser ends), on the reader thread.
using target_fn = std::function<void(const std::string& method, const json& params)>;
void watch_target(const std::string& target_id, target_fn fn);
void unwatch_target(const std::string& target_id);

// Sent to every watcher of a target when the browser's connection closes; params: reason.
inline constexpr const char* browser_gone_event = "Standin.browserGone";

// A page held before its first load (a waiting automatic session) goes on, and the
// session goes.
void resume_waiting(vorlix::cdp::connection* c, const std::string& session);

// Browser-level events not tied to a watched target (downloads name their frame instead).
void watch_browser(const std::string& key, target_fn fn);
void unwatch_browser(const std::string& key);

}  // namespace vorlix::standin::real
