// The logical layout of mixed-scale screens, lookups and conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "windows/state/screen_layout.h"

using namespace vorlix::windows;

namespace {

// Position and size are in device pixels; right and bottom are computed as left + w and top + h.
// The work area equals the whole monitor, so these tests do not tell the two apart.
monitor_record mon(int left, int top, int w, int h, double scale, bool primary = false, std::uintptr_t id = 0) {
  monitor_record m;
  m.monitor = id;
  m.monitor_rect = {left, top, left + w, top + h};
  m.work_rect = m.monitor_rect;
  m.scale = scale;
  m.primary = primary;
  return m;
}

struct origin {
  int x, y, w, h;
};

void expect_layout(const std::vector<monitor_record>& ms, const std::vector<origin>& want) {
  screen_list s = lay_out_screens(ms);
  // Stopping here on a size mismatch keeps the loop from indexing past the shorter list. Results
  // are compared by index, so the layout must keep the order of its input.
  ASSERT_EQ(s.size(), want.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE("screen " + std::to_string(i));
    EXPECT_EQ(s[i].x, want[i].x);
    EXPECT_EQ(s[i].y, want[i].y);
    EXPECT_EQ(s[i].width, want[i].w);
    EXPECT_EQ(s[i].height, want[i].h);
  }
}

}  // namespace

// The anchor screen sits at its device origin divided by its scale. A screen sharing an edge with
// a placed one is put against that logical edge, and its offset along the edge is divided by the
// placed screen's scale: 300 pixels below a 200% primary become 150, and 300 beside a 150% screen
// become 200. A screen with no such neighbour uses its own origin over its own scale, as in 2000 /
// 1.25 = 1600.
TEST(ScreenLayout, MixedScalesJoinEdgeToEdge) {
  struct {
    const char* name;
    std::vector<monitor_record> monitors;
    std::vector<origin> want;
  } cases[] = {
      {"150% right of a 100% primary",
       {mon(0, 0, 1920, 1080, 1.0, true), mon(1920, 0, 2880, 1620, 1.5)},
       {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}}},
      {"150% left of it, negative origin",
       {mon(0, 0, 1920, 1080, 1.0, true), mon(-2880, 0, 2880, 1620, 1.5)},
       {{0, 0, 1920, 1080}, {-1920, 0, 1920, 1080}}},
      {"below a 200% primary, shifted right by 300 device pixels",
       {mon(0, 0, 3840, 2160, 2.0, true), mon(300, 2160, 1920, 1080, 1.0)},
       {{0, 0, 1920, 1080}, {150, 1080, 1920, 1080}}},
      {"above, listed first; the primary is not first",
       {mon(-600, -1620, 2880, 1620, 1.5), mon(0, 0, 1920, 1080, 1.0, true)},
       {{-600, -1080, 1920, 1080}, {0, 0, 1920, 1080}}},
      {"a gap: own origin over own scale",
       {mon(0, 0, 1920, 1080, 1.0, true), mon(2000, 0, 2560, 1440, 1.25)},
       {{0, 0, 1920, 1080}, {1600, 0, 2048, 1152}}},
      {"three scales in a row, the last one offset down",
       {mon(0, 0, 1920, 1080, 1.0, true), mon(1920, 0, 2880, 1620, 1.5), mon(4800, 300, 3840, 2160, 2.0)},
       {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {3840, 200, 1920, 1080}}},
      {"stacked: placed through the middle one",
       {mon(0, 2160, 1920, 1080, 1.0), mon(0, 0, 3840, 2160, 2.0, true), mon(0, -1440, 2560, 1440, 1.0)},
       {{0, 1080, 1920, 1080}, {0, 0, 1920, 1080}, {0, -1440, 2560, 1440}}},
      {"a primary with a negative device origin",
       {mon(-1920, -200, 3840, 2160, 2.0, true), mon(1920, 0, 1920, 1080, 1.0)},
       {{-960, -100, 1920, 1080}, {960, 0, 1920, 1080}}},
      {"no primary: the first anchors",
       {mon(1000, 0, 1000, 1000, 2.0), mon(2000, 0, 1000, 1000, 1.0)},
       {{500, 0, 500, 500}, {1000, 0, 1000, 1000}}},
      {"two primaries: the last wins",
       {mon(0, 0, 1000, 1000, 1.0, true), mon(1000, 0, 1000, 1000, 2.0, true)},
       {{-500, 0, 1000, 1000}, {500, 0, 500, 500}}},
      {"corners touching only: not adjacent",
       {mon(0, 0, 1000, 1000, 1.0, true), mon(1000, 1000, 1000, 1000, 2.0)},
       {{0, 0, 1000, 1000}, {500, 500, 500, 500}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_layout(c.monitors, c.want);
  }
  EXPECT_TRUE(lay_out_screens({}).empty());
}

// Zero or NaN would spoil each division by the scale, so the stored scale itself becomes 1.0 and
// later conversions can use it unchecked.
TEST(ScreenLayout, UnusableScaleCountsAsOne) {
  auto s = lay_out_screens({mon(0, 0, 800, 600, 0.0, true), mon(800, 0, 800, 600, std::nan(""))});
  EXPECT_EQ(s[0].scale, 1.0);
  EXPECT_EQ(s[1].scale, 1.0);
  EXPECT_EQ(s[1].x, 800);
}

TEST(ScreenLayout, LookupByLogicalPoint) {
  screen_list s = lay_out_screens({mon(0, 0, 1920, 1080, 1.0, true), mon(1920, 0, 2880, 1620, 1.5),
                                   mon(0, 1080, 1920, 1080, 1.0)});
  // Left and top edges count as inside, right and bottom do not. A point outside all screens goes
  // to the nearest: (5000, 5000) is about 1160 across and 3920 down from screen 1, but 3080 and
  // 2840 from screen 2, which is farther.
  struct {
    double x, y;
    std::size_t want;
  } cases[] = {
      {0, 0, 0},          {1919.5, 500, 0},  {1920, 500, 1},  // the shared edge belongs to the right one
      {3839, 1079, 1},    {3840, 0, 1},                       // right of everything: nearest
      {100, 1080, 2},     {5000, 5000, 1},   {-10, -10, 0},
      {1920, 1080, 0},    // a corner of three screens, inside none: the earliest at distance 0
  };
  for (const auto& c : cases) EXPECT_EQ(screen_at_logical(s, c.x, c.y), c.want) << c.x << "," << c.y;
  // With no screens there is no nearest one either, so the result is empty and callers must check
  // it before indexing.
  EXPECT_FALSE(screen_at_logical({}, 0, 0));
}

TEST(ScreenLayout, ConversionsBothWays) {
  screen_list s = lay_out_screens({mon(0, 0, 1920, 1080, 1.0, true, 1), mon(1920, 0, 2880, 1620, 1.5, false, 2)});
  // Conversion works relative to the screen's two origins: (2880 - 1920) / 1.5 = 640, plus the
  // logical origin 1920, gives 2560. The next line runs the same sum backwards.
  EXPECT_EQ(device_to_logical(s[1], 2880, 0), (logical_point{2560, 0}));
  EXPECT_EQ(logical_to_device(s[1], 2560, 100), (device_point{2880, 150}));
  EXPECT_EQ(logical_to_device(s[1], 1920.5, 0.5), (device_point{1921, 1}));  // 0.75 rounds up
  // The lookup returns an index into the list, not the monitor id: id 2 is at index 1.
  EXPECT_EQ(screen_of_monitor(s, 2), 1u);
  EXPECT_FALSE(screen_of_monitor(s, 3));
  // Far outside the int range saturates instead of wrapping.
  EXPECT_EQ(logical_to_device(s[1], 1e300, -1e300), (device_point{INT_MAX, INT_MIN}));
  EXPECT_EQ(device_to_logical(s[1], LLONG_MAX / 4, 0).x, INT_MAX);
}

// Halves round away from zero, and NaN becomes 0. Converting an out-of-range double to int and
// overflowing a signed addition are both undefined in C++, so the limits have to be applied before
// the cast or the sum.
TEST(ScreenLayout, Rounding) {
  EXPECT_EQ(round_to_int(2.5), 3);
  EXPECT_EQ(round_to_int(-2.5), -3);
  EXPECT_EQ(round_to_int(1e20), INT_MAX);
  EXPECT_EQ(round_to_int(-1e20), INT_MIN);
  EXPECT_EQ(round_to_int(std::nan("")), 0);
  EXPECT_EQ(saturating_add(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(saturating_add(INT_MIN, -1), INT_MIN);
}
