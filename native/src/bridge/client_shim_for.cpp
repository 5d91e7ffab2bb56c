/*
 * Chooses the shim script for a window. Without declared rules the shim goes out unchanged;
 * otherwise the process and window patterns are written as JavaScript arrays and passed, with the
 * shim, to the guard template.
 */
#include "bridge/client_shim_for.h"

#include "page_scripts.h"
#include "text/script_templates.h"

namespace vorlix::bridge {

namespace {

std::string list_literal(const policy::origin_rules* rules) {
  // null means there is no rule list, while a list without patterns gives []: no process rules and
  // an empty window list make [null,[]].
  if (!rules) return "null";
  std::string out = "[";
  for (const auto& p : rules->call_patterns()) {
    if (out.size() > 1) out += ",";
    out += std::string("[") + (p.any_file ? "1" : "0") + "," + scripts::js_string(p.scheme) + "," +
           scripts::js_string(p.host) + "," + scripts::js_string(p.port) + "," + (p.subdomains ? "1" : "0") + "]";
  }
  return out + "]";
}

}  // namespace

std::string calls_patterns_literal(const policy::policy_book& book, std::string_view window) {
  return "[" + list_literal(book.process_rules()) + "," + list_literal(book.window_rules(window)) + "]";
}

std::string client_shim_for(const policy::policy_book& book, std::string_view window) {
  if (!book.declared(window)) return scripts::client_shim();
  return scripts::calls_guard_for(calls_patterns_literal(book, window), scripts::client_shim());
}

}  // namespace vorlix::bridge
