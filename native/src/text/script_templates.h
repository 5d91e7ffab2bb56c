// Page scripts that carry run-time values. The script text lives in scripts/*.js (embedded
// as vorlix::scripts::<name>()); these functions fill its placeholders, quoting every value
// as a JavaScript string literal so that no value can change what the script does.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::scripts {

// JavaScript string literal of UTF-8 text, quotes included. The result is ASCII: quote,
// backslash and control characters are escaped, everything from U+007F on is written as
// \uXXXX (malformed UTF-8 as \uFFFD). quote is '"' or '\''.
std::string js_string(std::string_view utf8, char quote = '"');

// Bridge shim of a secondary window or popup: sets window.__VORL_WIN to the window id and
// window.__VORL_FRAMELESS to the flag, and provides __invoke / __vorlResolve.
std::string bridge_shim_for(std::string_view window_id, bool frameless);

// The main window's post function: WebView2's postMessage through the post alias.
std::string_view main_post_function();
// Page-object script (window.__webview__) posting through post_function, a JS function
// expression written by the launcher itself.
std::string page_object_for(std::string_view post_function);

// Bind script announcing every bound name, in the order given.
std::string bind_script_for(const std::vector<std::string>& names);
// Announces one newly bound name in the current document.
std::string bind_eval_for(std::string_view name);
// Settles a main-window call: status 0 fulfils; an empty result arrives as undefined.
std::string reply_eval_for(std::string_view call_id, int status, std::string_view result_json);
// Settles a secondary-window call; empty unless sequence is decimal digits.
std::string resolve_eval_for(std::string_view sequence, bool error, std::string_view result_json);
// The client shim wrapped so that it runs only in pages the lists give calls; `lists` is
// a JavaScript array literal the launcher builds with js_string (calls_patterns_literal).
std::string calls_guard_for(std::string_view lists, std::string_view client_shim);
// Runs the find script in a page; its completion value is the JSON result.
std::string find_eval_for(std::string_view text, bool match_case, bool forward);

}  // namespace vorlix::scripts
