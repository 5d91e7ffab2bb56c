// The texts the real-browser mode puts into pages and reads back from them. Portable, so
// each is tested on the host. Every piece of outside text reaches a script through
// js_string.
#pragma once

#include <string>
#include <string_view>

#include "json_lite.h"

namespace vorlix::standin::real {

// The one escaper: a JavaScript string literal (double quotes) of UTF-8 text. Also escapes
// U+2028, U+2029 and '<', so the literal is safe in any script context.
std::string js_string(std::string_view text);

// The document-start script giving the page window.chrome.webview on top of the binding
// named `binding`: postMessage, postMessageWithAdditionalObjects, addEventListener and
// removeEventListener("message"). It takes the binding off the page's global object
// first, so page scripts cannot call it themselves.
std::string webview_script(const std::string& binding);

// The global through which the host's messages reach the page.
inline constexpr const char* deliver_function = "__vorlixStandinDeliver";

// Script that dispatches one host message in the page: a string (PostWebMessageAsString)
// or a JSON text (PostWebMessageAsJson; the caller has checked that it parses).
std::string deliver_script(bool is_string, std::string_view text);

// A message the page posted, as the binding carries it: "s" + string or "j" + JSON text.
struct page_message {
  bool is_string = false;
  std::string text;  // the string itself (is_string)
  std::string json;  // the message as JSON text (a string message is quoted)
};
bool decode_message(std::string_view payload, page_message& out);

// JSON text of a value from Runtime.evaluate (returnByValue), written as JSON.stringify
// writes it (shortest numbers), for ExecuteScript's result.
std::string json_text(const vorlix::standin::json::value& v);
// ExecuteScript's result from Runtime.evaluate's answer (ok false: the command failed):
// "null" for undefined, unserialisable values, functions, symbols and exceptions, as the
// runtime reports them.
std::string script_result(bool ok, const vorlix::standin::json::value& answer);

// COREWEBVIEW2_WEB_ERROR_STATUS of a network error text ("net::ERR_NAME_NOT_RESOLVED").
int web_error_status(std::string_view error_text);
inline constexpr int web_error_operation_canceled = 14;

}  // namespace vorlix::standin::real
