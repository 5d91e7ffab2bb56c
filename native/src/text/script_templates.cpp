/*
 * Turns run-time values into JavaScript source, either by filling named placeholders in an
 * embedded template or by building a short expression for a page to evaluate. Names, ids, search
 * text and results pass through js_string, which yields a quoted ASCII literal. Post functions,
 * lists and the client shim go in as raw script, so their callers must supply valid JavaScript.
 * Nothing here runs a script or keeps state; the text is handed back to the caller.
 */
#include "text/script_templates.h"

#include <cstdio>
#include <utility>

#include "page_scripts.h"
#include "text/text.h"

namespace vorlix::scripts {
namespace {

using Fill = std::pair<std::string_view, std::string>;

// One pass over the template: inserted values are never scanned for placeholders again.
std::string fill(const std::string& tmpl, const std::vector<Fill>& fills) {
  std::string out;
  out.reserve(tmpl.size() + 64);
  std::size_t pos = 0;
  while (pos < tmpl.size()) {
    std::size_t next = std::string::npos;
    const Fill* which = nullptr;
    // The placeholder found earliest from pos on wins. One that does not occur gives npos, which
    // is never below next, so it drops out by itself.
    for (const Fill& f : fills) {
      std::size_t at = tmpl.find(f.first, pos);
      if (at < next) {
        next = at;
        which = &f;
      }
    }
    if (!which) break;
    out.append(tmpl, pos, next - pos);
    out += which->second;
    // Placeholders must not be empty, or pos would stop advancing. With "a@X@b" the match is at 1,
    // pos becomes 4 and the tail "b" is copied after the loop.
    pos = next + which->first.size();
  }
  if (pos < tmpl.size()) out.append(tmpl, pos, std::string::npos);
  return out;
}

void append_unit(std::string& out, unsigned unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04X", unit & 0xFFFFu);
  out += buf;
}

}  // namespace

std::string js_string(std::string_view utf8, char quote) {
  const std::wstring units = text::utf8_to_utf16(utf8);
  std::string out;
  out.reserve(units.size() + 2);
  out += quote;
  for (wchar_t wc : units) {
    const unsigned c = static_cast<unsigned>(wc) & 0xFFFFu;
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // Only the quote in use is escaped; the other kind passes through as plain ASCII.
        if (c == static_cast<unsigned char>(quote)) {
          out += '\\';
          out += quote;
        } else if (c < 0x20 || c >= 0x7F) {
          append_unit(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += quote;
  return out;
}

std::string bridge_shim_for(std::string_view window_id, bool frameless) {
  return fill(bridge_shim(), {{"@WINDOW_ID@", js_string(window_id, '\'')},
                              {"@FRAMELESS@", frameless ? "true" : "false"}});
}

std::string calls_guard_for(std::string_view lists, std::string_view client_shim) {
  return fill(calls_guard(), {{"@LISTS@", std::string(lists)}, {"@SHIM@", std::string(client_shim)}});
}

std::string_view main_post_function() {
  return "function(message) {\n  return window.__vorlixPost(message);\n}";
}

std::string page_object_for(std::string_view post_function) {
  return fill(page_object(), {{"@POST_FUNCTION@", std::string(post_function)}});
}

std::string bind_script_for(const std::vector<std::string>& names) {
  std::string list = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) list += ',';
    list += js_string(names[i]);
  }
  list += ']';
  return fill(bind(), {{"@METHODS@", list}});
}

std::string bind_eval_for(std::string_view name) {
  return "if (window.__webview__) {\nwindow.__webview__.onBind(" + js_string(name) + ")\n}";
}

std::string reply_eval_for(std::string_view call_id, int status, std::string_view result_json) {
  // A non-empty result is passed as a string holding the JSON text, not as a parsed value.
  const std::string result = result_json.empty() ? std::string("undefined") : js_string(result_json);
  return "window.__webview__.onReply(" + js_string(call_id) + ", " + std::to_string(status) + ", " +
         result + ")";
}

std::string resolve_eval_for(std::string_view sequence, bool error, std::string_view result_json) {
  // The sequence goes into the script as a bare number, without quotes, so anything but digits
  // yields no script at all.
  if (sequence.empty() || sequence.find_first_not_of("0123456789") != std::string_view::npos) return {};
  // A leading zero would make the page read an octal literal.
  const std::size_t first = sequence.find_first_not_of('0');
  // "007" becomes "7"; "000" has no other digit to start from and becomes "0".
  const std::string_view number = first == std::string_view::npos ? "0" : sequence.substr(first);
  // The page's second argument means success, the reverse of error.
  return "window.__vorlResolve(" + std::string(number) + "," + (error ? "false" : "true") + "," +
         js_string(result_json) + ")";
}

std::string find_eval_for(std::string_view text, bool match_case, bool forward) {
  return find() + "(" + js_string(text) + "," + (match_case ? "true" : "false") + "," +
         (forward ? "true" : "false") + ")";
}

}  // namespace vorlix::scripts
