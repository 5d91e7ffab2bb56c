/*
 * Builds the scripts that carry messages between page and host, and turns what comes back into the
 * host's terms. webview_script installs the page side, deliver_script feeds host messages to the
 * function it defined, and decode_message reads what its postMessage sends; the three share the
 * 's' and 'j' kind letters, so a change to one must be made in all. script_result reduces an
 * evaluation answer to JSON text through json_text, and web_error_status maps network error texts
 * to status numbers.
 */
#include "page_script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vorlix::standin::real {

// Works on bytes: UTF-8 sequences other than U+2028 and U+2029 are copied through unchanged.
std::string js_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // With no bare '<' in the output, text such as "</script>" cannot end an enclosing script
      // element.
      case '<': out += "\\u003c"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
          // U+2028 is E2 80 A8 and U+2029 is E2 80 A9. The loop adds one more to i, so adding two
          // here skips the whole three-byte sequence.
          out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// The script does nothing more when the binding is missing or chrome.webview already exists.
// Listeners sit on a private EventTarget, and the deliver function fires a 'message' event there.
// That function is defined without writable or configurable, so page code can neither replace nor
// delete it.
std::string webview_script(const std::string& binding) {
  // Everything the script relies on is taken before page scripts run, so a page that
  // replaces JSON.stringify or EventTarget later changes nothing here.
  return "(function () {\n"
         "  'use strict';\n"
         "  var name = " + js_string(binding) + ";\n"
         "  var send = window[name];\n"
         "  try { delete window[name]; } catch (e) {}\n"
         "  if (typeof send !== 'function') return;\n"
         "  if (window.chrome && window.chrome.webview) return;\n"
         "  var stringify = JSON.stringify, parse = JSON.parse;\n"
         "  var hub = new EventTarget();\n"
         "  var add = hub.addEventListener.bind(hub), remove = hub.removeEventListener.bind(hub);\n"
         "  var dispatch = hub.dispatchEvent.bind(hub);\n"
         "  function encode(message) {\n"
         "    if (typeof message === 'string') return 's' + message;\n"
         "    var text = stringify(message);\n"
         "    if (typeof text !== 'string') throw new TypeError('chrome.webview.postMessage: the message cannot be sent as JSON');\n"
         "    return 'j' + text;\n"
         "  }\n"
         "  var webview = {\n"
         "    postMessage: function (message) { send(encode(message)); },\n"
         "    postMessageWithAdditionalObjects: function (message, objects) {\n"
         "      if (objects !== undefined && objects !== null && typeof objects.length !== 'number')\n"
         "        throw new TypeError('chrome.webview.postMessageWithAdditionalObjects: additionalObjects must be array-like');\n"
         "      send(encode(message));\n"
         "    },\n"
         "    addEventListener: function (type, listener, options) { return add(type, listener, options); },\n"
         "    removeEventListener: function (type, listener, options) { return remove(type, listener, options); }\n"
         "  };\n"
         "  var chrome = window.chrome || {};\n"
         "  Object.defineProperty(chrome, 'webview', {value: webview, enumerable: true});\n"
         "  if (!window.chrome) Object.defineProperty(window, 'chrome', {value: chrome, enumerable: true, writable: true});\n"
         "  Object.defineProperty(window, " + js_string(deliver_function) + ", {value: function (kind, text) {\n"
         "    var data = kind === 's' ? text : parse(text);\n"
         "    dispatch(new MessageEvent('message', {data: data}));\n"
         "  }});\n"
         "})();\n";
}

// The typeof test makes this a no-op in a document where webview_script defined nothing. For the
// string hi, the call passes 's' and "hi"; a JSON text also travels as a string literal and is
// parsed in the page.
std::string deliver_script(bool is_string, std::string_view text) {
  std::string fn = deliver_function;
  return "typeof window." + fn + " === 'function' && window." + fn + "(" + (is_string ? "'s'" : "'j'") + ", " +
         js_string(text) + ");";
}

// On false, out is left untouched. A lone "s" is a valid message, the empty string, while an empty
// payload has no kind letter and is refused.
bool decode_message(std::string_view payload, page_message& out) {
  if (payload.empty()) return false;
  std::string_view body = payload.substr(1);
  if (payload[0] == 's') {
    out.is_string = true;
    out.text = std::string(body);
    out.json = json::quote(body);
    return true;
  }
  if (payload[0] == 'j') {
    bool ok = false;
    // Parsed only to check it; the original text is what gets stored, so its number spelling and
    // spacing survive.
    json::parse(body, &ok);
    if (!ok) return false;
    out.is_string = false;
    out.text.clear();
    out.json = std::string(body);
    return true;
  }
  return false;
}

namespace {

// The shortest digits that read back as the same double, laid out as JavaScript's
// Number toString lays them out (no exponent from 1e-6 up to 1e21).
std::string number_text(double d) {
  if (!std::isfinite(d)) return "null";
  // Negative zero compares equal to 0 too, so it loses its sign here, as in JSON.stringify.
  if (d == 0) return "0";
  char buf[48];
  // Seventeen significant digits are enough to identify any finite double, so buf always holds an
  // exact form when the loop ends. 0.1 already stops at precision 1.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  std::string text = buf;
  std::string sign = text[0] == '-' ? "-" : "";
  if (!sign.empty()) text.erase(0, 1);
  std::size_t e_at = text.find('e');
  int exponent = std::atoi(text.c_str() + e_at + 1);
  std::string digits;
  for (std::size_t i = 0; i < e_at; ++i)
    if (text[i] != '.') digits += text[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The value is 0.digits times ten to the n, with k digits. 1234.5 prints as 1.2345e+03, giving
  // digits 12345, k = 5 and n = 4.
  int k = static_cast<int>(digits.size());
  int n = exponent + 1;
  // 1500 has digits 15 and n = 4, so two zeros are appended.
  if (k <= n && n <= 21) return sign + digits + std::string(static_cast<std::size_t>(n - k), '0');
  if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
  // 0.00025 has digits 25 and n = -3, giving "0." then three zeros then 25.
  if (-6 < n && n <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  // Here n is above 21 or at most -6: 1e21 has n = 22 and becomes "1e+21", 1e-7 has n = -6 and
  // becomes "1e-7".
  std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return sign + mantissa + "e" + (n - 1 >= 0 ? "+" : "-") + std::to_string(n - 1 >= 0 ? n - 1 : 1 - n);
}

}  // namespace

// Recurses through arrays and objects, keeping members in the order the value holds them and
// adding no spaces.
std::string json_text(const json::value& v) {
  switch (v.type()) {
    case json::value::kind::null: return "null";
    case json::value::kind::boolean: return v.boolean() ? "true" : "false";
    case json::value::kind::number: return number_text(v.number());
    case json::value::kind::string: return json::quote(v.str());
    case json::value::kind::array: {
      std::string out = "[";
      for (std::size_t i = 0; i < v.items().size(); ++i) {
        if (i) out += ',';
        out += json_text(v.items()[i]);
      }
      return out + "]";
    }
    case json::value::kind::object: {
      std::string out = "{";
      bool first = true;
      for (const auto& m : v.members()) {
        if (!first) out += ',';
        first = false;
        out += json::quote(m.first);
        out += ':';
        out += json_text(m.second);
      }
      return out + "}";
    }
  }
  return "null";
}

std::string script_result(bool ok, const json::value& answer) {
  if (!ok || answer.has("exceptionDetails")) return "null";
  const json::value& r = answer["result"];
  const std::string& type = r["type"].str();
  if (type == "undefined" || type == "function" || type == "symbol" || type == "bigint") return "null";
  // Values JSON cannot carry, such as NaN and Infinity, arrive in this field instead of "value".
  // Negative zero does too, but JSON.stringify writes it as 0, so it is the one case with a
  // result.
  if (r.has("unserializableValue")) return r["unserializableValue"].str() == "-0" ? "0" : "null";
  if (!r.has("value")) return "null";
  return json_text(r["value"]);
}

int web_error_status(std::string_view error_text) {
  struct row {
    const char* text;
    int status;
  };
  static const row rows[] = {
      {"net::ERR_ABORTED", 14},
      {"net::ERR_NAME_NOT_RESOLVED", 13},
      {"net::ERR_NAME_RESOLUTION_FAILED", 13},
      {"net::ERR_CONNECTION_REFUSED", 12},
      {"net::ERR_ADDRESS_UNREACHABLE", 6},
      {"net::ERR_INTERNET_DISCONNECTED", 11},
      {"net::ERR_CONNECTION_RESET", 10},
      {"net::ERR_CONNECTION_CLOSED", 10},
      {"net::ERR_CONNECTION_ABORTED", 9},
      {"net::ERR_CONNECTION_FAILED", 12},
      {"net::ERR_TIMED_OUT", 7},
      {"net::ERR_CONNECTION_TIMED_OUT", 7},
      {"net::ERR_INVALID_RESPONSE", 8},
      {"net::ERR_EMPTY_RESPONSE", 8},
      {"net::ERR_INVALID_HTTP_RESPONSE", 8},
      {"net::ERR_TOO_MANY_REDIRECTS", 15},
      {"net::ERR_UNSAFE_REDIRECT", 15},
      {"net::ERR_INVALID_REDIRECT", 15},
      {"net::ERR_CERT_COMMON_NAME_INVALID", 1},
      {"net::ERR_CERT_DATE_INVALID", 2},
      {"net::ERR_BAD_SSL_CLIENT_AUTH_CERT", 3},
      {"net::ERR_CERT_REVOKED", 4},
      {"net::ERR_CERT_AUTHORITY_INVALID", 5},
      {"net::ERR_CERT_INVALID", 5},
      {"net::ERR_INVALID_AUTH_CREDENTIALS", 17},
      // No status is documented for a missing file; the placeholder mode gives it as unknown too.
      {"net::ERR_FILE_NOT_FOUND", 0},
      {"net::ERR_PROXY_AUTH_REQUESTED", 18},
  };
  // The whole text must match a row, so a longer text that merely contains a known error name gets
  // the fallback.
  for (const auto& r : rows)
    if (error_text == r.text) return r.status;
  return 16;  // unexpected error: a failure the runtime has no closer word for
}

}  // namespace vorlix::standin::real
