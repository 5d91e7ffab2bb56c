// The window procedures' decisions: minimum size, close, power edges and DPI rescaling.
#include <gtest/gtest.h>

#include "windows/window_rules.h"

using namespace vorlix::windows;

// Hands plain values to decision functions and checks what they return; no window is made here.
// Each case carries its whole input, except that the power checks pass one bool from call to call,
// which remembers the last state. An empty optional means there is nothing to apply: no minimum,
// no new size.
TEST(WindowRules, MinimumTrackSize) {
  struct {
    int w, h;
    double scale;
    bool programmatic;
    std::optional<int> x, y;
  } cases[] = {
      {400, 300, 1.0, false, 400, 300},
      {400, 300, 1.5, false, 600, 450},
      {401, 0, 1.25, false, 501, std::nullopt},  // 501.25 rounds down
      {0, 3, 1.5, false, std::nullopt, 5},       // 4.5 rounds up
      {0, 0, 2.0, false, std::nullopt, std::nullopt},
      {-5, -1, 1.0, false, std::nullopt, std::nullopt},
      {400, 300, 1.0, true, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto t = minimum_track_size(c.w, c.h, c.scale, c.programmatic);
    EXPECT_EQ(t.x, c.x) << c.w << "x" << c.h << " @" << c.scale;
    EXPECT_EQ(t.y, c.y) << c.w << "x" << c.h << " @" << c.scale;
  }
}

// Headless wins over the other flags. Otherwise hiding needs hide_on_close and at least one of
// accessory, tray or visible_secondary.
TEST(WindowRules, CloseDecision) {
  struct {
    bool headless, hide_on_close, accessory, tray, visible_secondary;
    close_action want;
  } cases[] = {
      {true, true, true, true, true, close_action::ignore},
      {false, false, true, true, true, close_action::pass_on},
      {false, true, false, false, false, close_action::pass_on},  // no way back: close
      {false, true, true, false, false, close_action::hide},
      {false, true, false, true, false, close_action::hide},
      {false, true, false, false, true, close_action::hide},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(close_decision(c.headless, c.hide_on_close, c.accessory, c.tray, c.visible_secondary), c.want);
  }
}

TEST(WindowRules, PowerEdgesReportedOnce) {
  bool sleeping = false;
  // The inputs false, true, true, false, false repeat each state, so only the two changes may be
  // reported.
  EXPECT_EQ(power_transition(sleeping, false), power_report::none);
  EXPECT_EQ(power_transition(sleeping, true), power_report::sleep);
  EXPECT_EQ(power_transition(sleeping, true), power_report::none);
  EXPECT_EQ(power_transition(sleeping, false), power_report::wake);
  EXPECT_EQ(power_transition(sleeping, false), power_report::none);
  EXPECT_FALSE(sleeping);
}

TEST(WindowRules, DpiRescaleKeepsLogicalSize) {
  auto s = rescaled_client(800, 600, 96, 144);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 1200);
  EXPECT_EQ(s->height, 900);
  s = rescaled_client(1001, 751, 120, 96);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 801);  // 800.8
  EXPECT_EQ(s->height, 601);  // 600.8
  // A zero DPI on either side gives an empty result, not a size.
  EXPECT_FALSE(rescaled_client(800, 600, 0, 144));
  EXPECT_FALSE(rescaled_client(800, 600, 96, 0));
}

TEST(WindowRules, OuterSizeForClient) {
  EXPECT_FALSE(outer_for_client(816, 639, 800, 600, 800, 600));
  // The frame takes 816 - 800 = 16 across and 639 - 600 = 39 down; added to 1200 x 900 that gives
  // 1216 x 939.
  auto o = outer_for_client(816, 639, 800, 600, 1200, 900);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->width, 1216);
  EXPECT_EQ(o->height, 939);
}
