// The navigation policy of every web view, on the UI thread: the handlers that feed it,
// the commands that answer it (NAVR, RELOAD) and what a closing window leaves behind.
#pragma once
#include <string>

#include "windows/hooks.h"

namespace vorlix::webviews::navigation {

// The navigation handlers, in order, then the other features' page-request handlers.
// The document-handlers step of every web view.
void register_handlers(const windows::webview_context& context);

// NAVR: 0 allow, 1 deny, 2 external.
void answer_question(const std::string& question_id, int verdict);
// A scheme launch asked of the backend like a navigation (frame field empty).
void ask_external_scheme(const std::string& window_id, const std::string& url);
// RELOAD: the main web view, or in headless mode every secondary one.
void reload_all();
// Questions, deferred navigations, watchdogs and their timers of a closing window.
void forget_window(const std::string& window_id);

// Timers of the policy still running (a debug query for tests).
std::size_t live_timers();

}  // namespace vorlix::webviews::navigation
