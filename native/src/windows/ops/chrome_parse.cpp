/*
 * Turns CHROME's positional text fields into a chrome_request of optional changes, and maps resize
 * edge words to hit-test numbers. Slots are fetched through field(), so a short row reads as if
 * its missing slots were empty, and an empty slot leaves its optional unset.
 */
#include "windows/ops/chrome_parse.h"

namespace vorlix::windows {

namespace {
// Past the end it returns a reference to one static empty string, so callers can bind the result
// without a copy.
const std::string& field(const std::vector<std::string>& f, std::size_t i) {
  static const std::string empty;
  return i < f.size() ? f[i] : empty;
}
bool contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }
}  // namespace

window_controls parse_window_controls(const std::string& f) {
  if (f == "all") return {true, true, true};
  if (f == "none") return {};
  window_controls c;
  c.minimize_box = contains(f, "minimize");
  c.maximize_box = contains(f, "maximize");
  // Windows shows the two boxes only beside a system menu, so either one brings it along:
  // "minimize" alone gives {true, true, false}.
  c.system_menu = contains(f, "close") || c.minimize_box || c.maximize_box;
  return c;
}

backdrop parse_backdrop(const std::string& f) {
  if (f == "none") return backdrop::none;
  if (f == "hud" || f == "popover" || f == "menu") return backdrop::transient_window;
  return backdrop::main_window;
}

chrome_request parse_chrome(const std::vector<std::string>& fields) {
  chrome_request r;
  if (const auto& f = field(fields, 0); !f.empty()) {
    // Any text but "0" means a frame; the other flags need exactly "1".
    r.frame = f != "0";
    r.rebuild_menu = true;
  }
  if (const auto& f = field(fields, 6); !f.empty()) {
    r.show_menu_bar = f == "1";
    r.rebuild_menu = true;
  }
  if (const auto& f = field(fields, 1); !f.empty()) r.controls = parse_window_controls(f);
  if (const auto& f = field(fields, 4); !f.empty()) {
    r.square_corners = f == "1";
    r.rebuild_menu = true;
  }
  if (const auto& f = field(fields, 2); !f.empty()) {
    r.transparent = f == "1";
    r.transparent_field = f;
    r.rebuild_menu = true;
  }
  if (const auto& f = field(fields, 3); !f.empty()) r.backdrop_kind = parse_backdrop(f);
  return r;
}

int resize_edge_code(const std::string& e) {
  // HTLEFT 10, HTRIGHT 11, HTTOP 12, HTTOPLEFT 13, HTTOPRIGHT 14, HTBOTTOM 15,
  // HTBOTTOMLEFT 16, HTBOTTOMRIGHT 17.
  if (e == "w") return 10;
  if (e == "e") return 11;
  if (e == "n") return 12;
  if (e == "s") return 15;
  if (e == "nw") return 13;
  if (e == "ne") return 14;
  if (e == "sw") return 16;
  // "se", and also any word not matched above.
  return 17;
}

}  // namespace vorlix::windows
