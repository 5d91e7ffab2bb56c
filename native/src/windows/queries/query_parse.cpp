/*
 * Turns the text of a GET into a query record by comparing it with fixed words and prefixes, first
 * match wins. Nothing is looked up here, so a window or item id may name something that does not
 * exist.
 */
#include "windows/queries/query_parse.h"

#include "windows/ops/wire_scan.h"

namespace vorlix::windows {

query parse_query(std::string_view t) {
  query q;
  // Fills the shared q and returns a copy; bare "win" and "mouse" pass "main" as their window.
  auto with_window = [&](query_kind k, std::string_view window) {
    q.kind = k;
    q.window = std::string(window);
    return q;
  };
  if (t == "windows") return with_window(query_kind::windows, "");
  if (t == "win") return with_window(query_kind::window_state, "main");
  if (auto w = after_word(t, "win:")) return with_window(query_kind::window_state, *w);
  if (t == "clipboard") return with_window(query_kind::clipboard, "");
  if (t == "clipboard:count") return with_window(query_kind::clipboard_count, "");
  if (t == "mouse") return with_window(query_kind::mouse, "main");
  if (auto w = after_word(t, "mouse:")) return with_window(query_kind::mouse, *w);
  if (t == "screens") return with_window(query_kind::screens, "");
  if (t == "fgscreen") return with_window(query_kind::fgscreen, "");
  if (t == "idle") return with_window(query_kind::idle, "");
  if (t == "battery") return with_window(query_kind::battery, "");
  if (t == "frontmost") return with_window(query_kind::frontmost, "");
  if (t == "traypos") return with_window(query_kind::traypos, "");
  if (auto item = after_word(t, "item:")) {
    q.kind = query_kind::menu_item;
    q.item = std::string(*item);
    return q;
  }
  // Splits at the first colon, so "item@main:open:2" gives window "main" and item "open:2".
  // Without a colon the whole rest is the window and the item stays empty.
  if (auto filtered = after_word(t, "item@")) {
    std::string_view rest = *filtered;
    std::size_t colon = rest.find(':');
    q.kind = query_kind::menu_item;
    q.item_filtered = true;
    q.window = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) q.item = std::string(rest.substr(colon + 1));
    return q;
  }
  return q;
}

}  // namespace vorlix::windows
