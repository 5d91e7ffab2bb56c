#include "windows/ops/winop_parse.h"

#include "text/text.h"
#include "windows/ops/wire_scan.h"

namespace vorlix::windows {

namespace {

// When s is shorter than p, substr just returns all of s and the comparison fails.
bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

winop of(winop_kind k) {
  winop op;
  op.kind = k;
  return op;
}

winop flag(winop_kind k, std::string_view text, std::string_view prefix) {
  winop op = of(k);
  // Only an exact "1" is on; "ontop 0", "ontop true" and "ontop " all give off.
  op.on = text.substr(prefix.size()) == "1";
  return op;
}

// "%d<sep>%d" that must read both.
bool two_ints(std::string_view v, char sep, int& a, int& b) {
  std::size_t pos = 0;
  auto first = scan_int(v, pos);
  if (!first || !scan_literal(v, pos, sep)) return false;
  auto second = scan_int(v, pos);
  if (!second) return false;
  // Written only once both numbers are read, so a failed scan leaves a and b untouched. Text after
  // the second number is not looked at.
  a = *first;
  b = *second;
  return true;
}

}  // namespace

winop parse_geom(std::string_view t) {
  if (t == "geom 1" || t == "geom 0") {
    winop op = of(winop_kind::geom);
    op.on = t.back() == '1';
    return op;
  }
  return {};
}

winop parse_winop(std::string_view t, bool is_main) {
  if (t == "hide" || t == "hidewin") return of(winop_kind::hide);
  if (starts(t, "show")) {
    winop op = of(winop_kind::show);
    op.on = t != "show 0";
    return op;
  }
  if (t == "center") return of(winop_kind::center);
  if (t == "minimize") return of(winop_kind::minimize);
  if (t == "restore") return of(winop_kind::restore);
  if (t == "zoom") return of(winop_kind::zoom);
  if (auto v = after_word(t, "minsize ")) {
    winop op = of(winop_kind::minsize);
    return two_ints(*v, 'x', op.a, op.b) ? op : winop{};
  }
  if (auto v = after_word(t, "zoomfactor ")) {
    winop op = of(winop_kind::zoomfactor);
    op.factor = text::wire_atof(*v);
    return op;
  }
  if (is_main && t == "fullscreen") return of(winop_kind::fullscreen_toggle);
  if (is_main && starts(t, "fullscreen ")) return flag(winop_kind::fullscreen_set, t, "fullscreen ");
  if (starts(t, "fullscreen")) return of(winop_kind::maximize_toggle);
  if (starts(t, "ontop ")) return flag(winop_kind::ontop, t, "ontop ");
  if (starts(t, "resizable ")) return flag(winop_kind::resizable, t, "resizable ");
  if (starts(t, "clickthrough ")) return is_main ? flag(winop_kind::clickthrough, t, "clickthrough ") : winop{};
  if (auto v = after_word(t, "level ")) {
    winop op = of(winop_kind::level);
    op.word = std::string(*v);
    return op;
  }
  if (auto v = after_word(t, "pos ")) {
    winop op = of(winop_kind::pos);
    return two_ints(*v, ' ', op.a, op.b) ? op : winop{};
  }
  if (auto after = after_word(t, "spos ")) {
    // "%d %lf %lf %3s" that reads at least three values.
    std::string_view v = *after;
    winop op = of(winop_kind::spos);
    op.word = "pt";
    std::size_t pos = 0;
    int read = 0;
    if (auto n = scan_int(v, pos)) {
      op.screen = *n;
      ++read;
      scan_literal(v, pos, ' ');
      if (auto x = scan_double(v, pos)) {
        op.x = *x;
        ++read;
        scan_literal(v, pos, ' ');
        if (auto y = scan_double(v, pos)) {
          op.y = *y;
          ++read;
          scan_literal(v, pos, ' ');
          if (auto unit = scan_word(v, pos, 3)) op.word = *unit;
        }
      }
    }
    return read >= 3 ? op : winop{};
  }
  if (auto v = after_word(t, "pxsize ")) {
    winop op = of(winop_kind::pxsize);
    return two_ints(*v, ' ', op.a, op.b) && op.a > 0 && op.b > 0 ? op : winop{};
  }
  if (auto v = after_word(t, "fsscreen ")) {
    winop op = of(winop_kind::fsscreen);
    op.screen = text::wire_atoi(*v);
    return op;
  }
  if (t == "onscreen") return of(winop_kind::onscreen);
  if (starts(t, "rescue ")) return flag(winop_kind::rescue, t, "rescue ");
  if (starts(t, "hideonclose ")) return is_main ? flag(winop_kind::hideonclose, t, "hideonclose ") : winop{};
  if (starts(t, "presence ")) return is_main ? flag(winop_kind::presence, t, "presence ") : winop{};
  return {};
}

headless_op parse_headless_winop(std::string_view t) {
  if (t == "hide") return headless_op::hide;
  if (starts(t, "show")) return t == "show 0" ? headless_op::show_quiet : headless_op::show;
  if (auto v = after_word(t, "rescue ")) return *v == "1" ? headless_op::rescue_on : headless_op::rescue_off;
  return headless_op::none;
}

}  // namespace vorlix::windows
