// WINOP texts, CHROME fields and RESIZEWIN edges, and where the operations put a window.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "windows/ops/chrome_parse.h"
#include "windows/ops/placement.h"
#include "windows/ops/winop_parse.h"

using namespace vorlix::windows;

namespace {
// Builds an expected value that differs from a default winop only in its kind; the helpers below
// add just the fields their operation carries.
winop op(winop_kind k) {
  winop o;
  o.kind = k;
  return o;
}
// The default matches the parser, where a bare "show" means the same as "show 1".
winop on(winop_kind k, bool v = true) {
  winop o = op(k);
  o.on = v;
  return o;
}
winop ints(winop_kind k, int a, int b) {
  winop o = op(k);
  o.a = a;
  o.b = b;
  return o;
}
// The unit is always spelled out here, because the parser fills in "pt" when the text has none.
winop spos(int n, double x, double y, const char* unit) {
  winop o = op(winop_kind::spos);
  o.screen = n;
  o.x = x;
  o.y = y;
  o.word = unit;
  return o;
}
winop word(winop_kind k, const char* w) {
  winop o = op(k);
  o.word = w;
  return o;
}
winop screen_op(int n) {
  winop o = op(winop_kind::fsscreen);
  o.screen = n;
  return o;
}
}  // namespace

TEST(WinopParse, EveryRowInOrder) {
  using k = winop_kind;
  winop zf = op(k::zoomfactor);
  zf.factor = 1.25;
  struct {
    const char* text;
    bool main;
    winop want;
  } cases[] = {
      {"hide", false, op(k::hide)},
      {"hidewin", true, op(k::hide)},
      {"hide ", true, {}},
      {"show", true, on(k::show)},
      {"show 0", true, on(k::show, false)},
      {"show 1", true, on(k::show)},
      {"showx", false, on(k::show)},
      {"center", true, op(k::center)},
      {"minimize", true, op(k::minimize)},
      {"restore", true, op(k::restore)},
      {"zoom", true, op(k::zoom)},
      {"minsize 400x300", false, ints(k::minsize, 400, 300)},
      {"minsize 400", true, {}},
      {"minsize 400 x300", true, {}},
      {"minsize 99999999999x-99999999999", true, ints(k::minsize, INT_MAX, INT_MIN)},
      {"zoomfactor 1.25", true, zf},
      {"fullscreen", true, op(k::fullscreen_toggle)},
      {"fullscreen 1", true, on(k::fullscreen_set)},
      {"fullscreen 2", true, on(k::fullscreen_set, false)},
      {"fullscreen", false, op(k::maximize_toggle)},
      {"fullscreen 1", false, op(k::maximize_toggle)},
      {"fullscreenX", true, op(k::maximize_toggle)},
      {"ontop 1", false, on(k::ontop)},
      {"ontop 11", false, on(k::ontop, false)},
      {"resizable 0", false, on(k::resizable, false)},
      {"clickthrough 1", true, on(k::clickthrough)},
      {"clickthrough 1", false, {}},
      {"level desktop", true, word(k::level, "desktop")},
      {"pos 10 -20", false, ints(k::pos, 10, -20)},
      {"pos 10", false, {}},
      {"pos 10  20", false, ints(k::pos, 10, 20)},
      {"pos 1e9 5", false, {}},  // "%d %d" stops at the "e": one value read
      {"pos 3000000000 -3000000000", false, ints(k::pos, INT_MAX, INT_MIN)},
      {"spos 1 10 20", false, spos(1, 10, 20, "pt")},
      {"spos 1 10.5 20 px", false, spos(1, 10.5, 20, "px")},
      {"spos 1 10 20 pxx", false, spos(1, 10, 20, "pxx")},
      {"spos 1 10 20 pixels", false, spos(1, 10, 20, "pix")},
      {"spos 1 10", false, {}},
      {"spos 1 nan 4", false, {}},
      {"spos 0 Infinity 0", false, {}},
      {"spos 0 0 -inf", false, {}},
      {"spos 0 -INF 0 px", false, {}},
      {"spos 1 1e999 -1e999", false, {}},  // strtod's overflow is an infinity too
      {"spos 1 1e308 -1e308", false, spos(1, 1e308, -1e308, "pt")},
      {"pxsize 640 480", false, ints(k::pxsize, 640, 480)},
      {"pxsize 0 100", false, {}},
      {"pxsize 100", false, {}},
      {"pxsize 100 -1", false, {}},
      {"fsscreen 2", false, screen_op(2)},
      {"fsscreen x", false, screen_op(0)},
      {"onscreen", false, op(k::onscreen)},
      {"rescue 0", false, on(k::rescue, false)},
      {"hideonclose 1", true, on(k::hideonclose)},
      {"hideonclose 1", false, {}},
      {"presence 0", true, on(k::presence, false)},
      {"presence 1", false, {}},
      {"geom 1", true, {}},  // only before the window is looked at
      {"bogus", true, {}},
      {"", true, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_winop(c.text, c.main), c.want) << c.text << (c.main ? " main" : "");
}

TEST(WinopParse, GeometryReportsAndHeadlessRows) {
  EXPECT_EQ(parse_geom("geom 1"), on(winop_kind::geom));
  EXPECT_EQ(parse_geom("geom 0"), on(winop_kind::geom, false));
  // Stricter than the flags of parse_winop: a value other than 0 or 1 is rejected instead of read
  // as off, and so is a trailing space.
  EXPECT_EQ(parse_geom("geom 2"), winop{});
  EXPECT_EQ(parse_geom("geom 1 "), winop{});

  EXPECT_EQ(parse_headless_winop("hide"), headless_op::hide);
  // Without a window the long spelling is not accepted, although parse_winop reads it as hide.
  EXPECT_EQ(parse_headless_winop("hidewin"), headless_op::none);
  EXPECT_EQ(parse_headless_winop("show"), headless_op::show);
  EXPECT_EQ(parse_headless_winop("show 1"), headless_op::show);
  // Only this form gives the quiet variant; a bare show and "show 1" are the same.
  EXPECT_EQ(parse_headless_winop("show 0"), headless_op::show_quiet);
  EXPECT_EQ(parse_headless_winop("rescue 1"), headless_op::rescue_on);
  EXPECT_EQ(parse_headless_winop("rescue x"), headless_op::rescue_off);
  EXPECT_EQ(parse_headless_winop("center"), headless_op::none);
}

TEST(ChromeParse, FieldsAndRebuild) {
  // The fields go by position: frame, controls, transparency, backdrop, square corners, one that
  // is skipped, and the menu bar. Dropping the sixth would shift the menu bar out of place.
  chrome_request r = parse_chrome({"0", "close", "1", "hud", "1", "ignored", "0"});
  EXPECT_EQ(r.frame, false);
  EXPECT_EQ(r.controls, (window_controls{true, false, false}));
  EXPECT_EQ(r.transparent, true);
  EXPECT_EQ(r.transparent_field, "1");
  EXPECT_EQ(r.backdrop_kind, backdrop::transient_window);
  EXPECT_EQ(r.square_corners, true);
  EXPECT_EQ(r.show_menu_bar, false);
  EXPECT_TRUE(r.rebuild_menu);

  // Controls and backdrop alone do not rebuild the menu bar; missing fields change nothing.
  r = parse_chrome({"", "none", "", "mica"});
  EXPECT_FALSE(r.frame || r.transparent || r.square_corners || r.show_menu_bar);
  EXPECT_EQ(r.controls, window_controls{});
  EXPECT_EQ(r.backdrop_kind, backdrop::main_window);
  EXPECT_FALSE(r.rebuild_menu);
  EXPECT_EQ(parse_chrome({}), chrome_request{});
  // The same word reads differently by field: "yes" turns the frame on, but leaves the menu bar
  // off below.
  EXPECT_EQ(parse_chrome({"yes"}).frame, true);
  EXPECT_EQ(parse_chrome({"", "", "", "", "", "", "yes"}).show_menu_bar, false);

  struct {
    const char* text;
    // The order is close, minimize, maximize. Asking for minimize alone also gives close, and an
    // unknown word gives no control at all.
    window_controls want;
  } controls[] = {
      {"all", {true, true, true}},
      {"none", {false, false, false}},
      {"minimize", {true, true, false}},
      {"close,maximize", {true, false, true}},
      {"frobnicate", {false, false, false}},
  };
  for (const auto& c : controls) EXPECT_EQ(parse_window_controls(c.text), c.want) << c.text;
  EXPECT_EQ(parse_backdrop("none"), backdrop::none);
  EXPECT_EQ(parse_backdrop("popover"), backdrop::transient_window);
  EXPECT_EQ(parse_backdrop("menu"), backdrop::transient_window);
  // An unknown name falls back to the main window backdrop; "none" has to be given explicitly.
  EXPECT_EQ(parse_backdrop("acrylic"), backdrop::main_window);
}

TEST(ResizeEdge, Codes) {
  // Unknown or empty text gives the code of the bottom right corner, so a resize always has an
  // edge to work with.
  struct {
    const char* edge;
    int code;
  } cases[] = {{"w", 10}, {"e", 11}, {"n", 12}, {"nw", 13}, {"ne", 14},
               {"s", 15}, {"sw", 16}, {"se", 17}, {"x", 17},  {"", 17}};
  for (const auto& c : cases) EXPECT_EQ(resize_edge_code(c.edge), c.code) << c.edge;
}

namespace {
// The second screen is 2880 x 1620 pixels at 1.5, which makes 1920 x 1080 logical units starting
// at logical x 1920. Both work areas equal their monitors.
screen_list two_screens() {
  monitor_record a, b;
  a.monitor_rect = a.work_rect = {0, 0, 1920, 1080};
  a.primary = true;
  b.monitor_rect = b.work_rect = {1920, 0, 4800, 1620};
  b.scale = 1.5;
  return lay_out_screens({a, b});
}
const device_rect window_800x600{100, 100, 900, 700};
}  // namespace

TEST(Placement, MoveToALogicalPoint) {
  screen_list s = two_screens();
  // The screen is the one the window would overlap most, not the one holding the point. At x 1800
  // the window covers 120 units of the first screen and 680 of the second, so x becomes 1920 +
  // (1800 - 1920) * 1.5 = 1740. The first point of a plan is the move made beforehand, clamped
  // into the monitor, hence 1920.
  struct {
    const char* name;
    double x, y;
    move_plan want;
  } cases[] = {
      {"on the 150% screen", 2000, 100, {device_point{2040, 150}, {2040, 150}}},
      {"mostly on the 150% screen", 1800, 100, {device_point{1920, 150}, {1740, 150}}},
      {"on the primary, same scale", 100, 50, {std::nullopt, {100, 50}}},
      {"on no screen, overlapping none: the nearest", 10000, 5000, {device_point{4000, 1020}, {14040, 7500}}},
      {"exactly half on each: the earlier", 1520, 0, {std::nullopt, {1520, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(plan_logical_move(s, window_800x600, 1.0, c.x, c.y), c.want) << c.name;
  // With no screens there is no plan at all, which differs from a plan without a first move.
  EXPECT_EQ(plan_logical_move({}, window_800x600, 1.0, 0, 0), std::nullopt);

  // Scaling these values by 1.5 exceeds an int. The result has to stop at the limits, because
  // converting such a double directly is undefined.
  auto huge = plan_logical_move(s, window_800x600, 1.0, INT_MAX, INT_MIN);
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->target, (device_point{INT_MAX, INT_MIN}));
}

TEST(Placement, MoveRelativeToAScreen) {
  screen_list s = two_screens();
  // Points are scaled, 1920 + 10 * 1.5 = 1935, while pixels below are added as they are: 1920 + 10
  // = 1930. The window already has scale 1.5, so no first move is planned.
  EXPECT_EQ(plan_screen_move(s, window_800x600, 1.5, 1, 10, 20, "pt"), (move_plan{std::nullopt, {1935, 30}}));
  EXPECT_EQ(plan_screen_move(s, window_800x600, 1.5, 1, 10, 20, "px"), (move_plan{std::nullopt, {1930, 20}}));
  EXPECT_EQ(plan_screen_move(s, window_800x600, 1.0, 0, 10, 20, "px"), (move_plan{std::nullopt, {10, 20}}));
  // A screen number outside the list gives no plan; it is not replaced by the nearest screen.
  EXPECT_EQ(plan_screen_move(s, window_800x600, 1.5, 5, 0, 0, "pt"), std::nullopt);
  EXPECT_EQ(plan_screen_move(s, window_800x600, 1.5, -1, 0, 0, "pt"), std::nullopt);
  auto huge = plan_screen_move(s, window_800x600, 1.0, 1, HUGE_VAL, -1e300, "pt");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->target, (device_point{INT_MAX, INT_MIN}));
  EXPECT_EQ(huge->pre_move, (device_point{4000, 0}));  // clamped into the monitor
}

TEST(Placement, DpiPreMoveOnlyWhenTheScaleChanges) {
  screen_list s = two_screens();
  // A difference of 0.005 still counts as the same scale, while 0.01 on the next line does not.
  EXPECT_EQ(dpi_pre_move(1.495, s[1], {3000, 100}, window_800x600), std::nullopt);
  EXPECT_EQ(dpi_pre_move(1.49, s[1], {3000, 100}, window_800x600), (device_point{3000, 100}));
  // The point is pulled inside so that the whole window fits: x rises to 1920 and y drops to 1620
  // - 600 = 1020.
  EXPECT_EQ(dpi_pre_move(1.0, s[1], {0, 5000}, window_800x600), (device_point{1920, 1020}));
  device_rect wide{0, 0, 4000, 2000};  // larger than the monitor: its top-left corner
  // The upper bound, 4800 - 4000 = 800, lies left of the monitor here, so the lower bound has to
  // win.
  EXPECT_EQ(dpi_pre_move(1.0, s[1], {2500, 10}, wide), (device_point{1920, 0}));
}

TEST(Placement, BringOnScreen) {
  const device_rect work{0, 0, 1280, 984};
  struct {
    const char* name;
    device_rect window;
    // The work area of the monitor the window is on, or nothing when it is on none. In that case
    // the window is moved even if its rectangle touches the work area, as the last row shows.
    std::optional<device_rect> on_monitor;
    // At least 24 pixels must show in both directions. At y 961 only 984 - 961 = 23 do, so the
    // window moves up to 984 - 600 = 384 and keeps its x.
    std::optional<device_point> want;
  } cases[] = {
      {"inside", {100, 100, 900, 700}, work, std::nullopt},
      {"24 x 24 visible at the bottom right", {1256, 960, 2056, 1560}, work, std::nullopt},
      {"23 high visible", {100, 961, 900, 1561}, work, device_point{100, 384}},
      {"23 wide visible on the left", {-777, 100, 23, 700}, work, device_point{0, 100}},
      {"on no monitor", {5000, -3000, 5800, -2400}, std::nullopt, device_point{480, 0}},
      {"larger than the work area", {-50, -50, 2000, 1500}, std::nullopt, device_point{0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(plan_bring_on_screen(c.window, c.on_monitor, work), c.want) << c.name;
}

TEST(Placement, CenterAndClientSize) {
  const device_rect work{0, 40, 1281, 1024};
  // The odd width tests the rounding, (1281 - 800) / 2 = 240, and the top of 40 tests the offset,
  // 40 + (984 - 600) / 2 = 232. The window's old position plays no part.
  EXPECT_EQ(centered_position(work, {5, 5, 805, 605}), (device_point{240, 232}));
  EXPECT_EQ(centered_position(work, {0, 0, 1400, 1200}), (device_point{-59, -68}));  // toward zero
  // Unlike centered_position, the box first shrinks to the work area, so it never starts outside
  // it.
  EXPECT_EQ(centered_box(work, {0, 0, 1400, 600}), (window_box{0, 232, 1281, 600}));
  EXPECT_EQ(centered_box(work, {0, 0, 800, 2000}), (window_box{240, 40, 800, 984}));

  // The frame takes 820 - 800 = 20 and 640 - 600 = 40 pixels, which are added to the wanted client
  // size. At INT_MAX the sum must stop at the limit instead of overflowing.
  EXPECT_EQ(outer_for_client_size({0, 0, 820, 640}, 800, 600, 100, 100), (outer_size{120, 140}));
  EXPECT_EQ(outer_for_client_size({0, 0, 820, 640}, 800, 600, INT_MAX, INT_MAX), (outer_size{INT_MAX, INT_MAX}));
}
