// What a page can send: the web message text goes through the engine's JSON lookup and
// unquote, its source URL through origin_of, and a page call through the CALL builder with
// the message log (main window) or the secondary windows' CALL builder; a page's
// share-file request: its URL through the share path decoding and its text as a Range
// header. Input: a URL, a NUL byte, then the message text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/call_policy.h"
#include "bridge/origin.h"
#include "bridge/page_call.h"
#include "bridge/policy/origin_rules.h"
#include "bridge/reply_routing.h"
#include "bridge/secondary_call.h"
#include "engine/page_message_log.h"
#include "webview/detail/json/json_escape.h"
#include "webview/detail/json/json_lookup.h"
#include "webviews/share_files/byte_range.h"
#include "webviews/share_files/cors_rule.h"
#include "webviews/share_files/share_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t nul = input.find('\0');
  std::string_view url = nul == std::string_view::npos ? std::string_view{} : input.substr(0, nul);
  std::string_view text = nul == std::string_view::npos ? input : input.substr(nul + 1);
  namespace wd = webview::detail;

  std::size_t sink = vorlix::bridge::origin_of(url).size();
  for (std::string_view key : {"id", "method", "params", ""}) {
    if (auto v = wd::json_lookup(text, key)) sink += v->size();
    sink += wd::json_unquote(text, key).size();
  }
  for (int i = -1; i < 3; ++i) {
    if (auto v = wd::json_lookup(text, i)) sink += v->size();
    sink += wd::json_unquote(text, i).size();
  }
  sink += wd::json_escape(text).size();

  // The engine hands the page call's id and params on; the log holds the raw message.
  vorlix::engine::page_message_log log;
  log.record(std::string(text), std::string(url));
  std::string id = wd::json_unquote(text, "id");
  std::string params(wd::json_lookup(text, "params").value_or(std::string_view{}));
  vorlix::bridge::call_routes routes;
  if (auto call = vorlix::bridge::call_event(id, params.empty() ? nullptr : &params, log, routes)) sink += call->size();
  // A secondary window's bridge shim posts "<seq>:<payload>" as a plain string.
  if (auto call = vorlix::bridge::secondary_call_event("w1", text, vorlix::bridge::origin_of(url), routes))
    sink += call->size();
  sink += vorlix::bridge::route_of(id, 0, text, routes).script.size();
  sink += vorlix::bridge::route_of("w1:1", 1, text, routes).script.size();

  namespace sf = vorlix::webviews::share_files;
  if (auto path = sf::share_path_of(url)) {
    if (path->find('\0') != std::string::npos || (*path + "\\").find("\\..\\") != std::string::npos) __builtin_trap();
    sink += path->size();
  }
  for (std::uint64_t file_size : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1000}, ~std::uint64_t{0}}) {
    const sf::byte_range r = sf::select_range(text, file_size);
    if (r.count > file_size || r.first > file_size - r.count) __builtin_trap();
    sink += r.count;
  }
  // The page's URL against rules read from the text (as a backend would declare them).
  const vorlix::bridge::policy::origin_rules rules = vorlix::bridge::policy::origin_rules::parse(text);
  sink += rules.allows(url, vorlix::bridge::policy::capability::calls) ? 1 : 0;
  sink += rules.allows_call(url, text) ? 1 : 0;
  sink += rules.call_patterns().size();
  // The method the rules are checked against is one the payload names only once, plainly.
  const std::string method = vorlix::bridge::method_of(text);
  if (!method.empty() && method != wd::json_unquote(text, "method")) __builtin_trap();
  sink += method.size();
  sf::app_origins own;
  own.add_page(url);
  sink += sf::allows_cross_origin_read(text, url, own) ? 1 : 0;
  return sink == static_cast<std::size_t>(-1) ? 1 : 0;
}
