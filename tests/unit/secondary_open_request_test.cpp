// WINOPEN's fields, the device size and position of a new window, and the clamp that
// keeps 60 pixels of it on the virtual screen.
#include <gtest/gtest.h>

#include <climits>

#include "webviews/secondary/open_request.h"

namespace vorlix::webviews::secondary {
namespace {

// Copies the C strings into the vector<string> the parser takes; a null pointer in the list is not
// allowed.
std::vector<std::string> fields(std::initializer_list<const char*> f) { return {f.begin(), f.end()}; }

TEST(SecondaryOpenRequest, OnlyAnIdAndAPageGiveAFramed600x400WindowCaptionedWithTheId) {
  auto r = read_open_request(fields({"w1", "C:\\app\\page.html"}), 600, 400);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->caption, "w1");
  EXPECT_EQ(r->url, "file:///C:/app/page.html");
  EXPECT_EQ(r->width, 600);
  EXPECT_EQ(r->height, 400);
  EXPECT_FALSE(r->frameless || r->transparent || r->square_corners || r->position);
  EXPECT_TRUE(r->show_menu_bar);
  EXPECT_EQ(r->owner, "");
  // No id, an empty id and the id "main" are refused, the last even with a page given.
  for (auto bad : {fields({}), fields({""}), fields({"main", "x"})}) EXPECT_FALSE(read_open_request(bad, 600, 400));
}

TEST(SecondaryOpenRequest, EveryField) {
  // Fields are read by position, so the "?" entries keep later ones at their index: x is field 10,
  // y is field 11 and the owner is field 14. "12.9px" gives 12, so the fraction is cut and the
  // trailing text ignored.
  auto r = read_open_request(fields({"w2", "https://a.test/x", "Title", "", "0", "?", "1", "?", "0", "?", "-30",
                                     "12.9px", "0", "?", "w1"}),
                             800, 500);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->url, "https://a.test/x");
  EXPECT_EQ(r->caption, "Title");
  EXPECT_EQ(r->width, 800);
  EXPECT_TRUE(r->frameless);
  EXPECT_TRUE(r->transparent);
  EXPECT_FALSE(r->square_corners);
  EXPECT_EQ(r->position, (std::pair{-30, 12}));
  EXPECT_FALSE(r->show_menu_bar);
  EXPECT_EQ(r->owner, "w1");
  // Square corners are frameless too; one coordinate alone is no position.
  auto sq = read_open_request(fields({"w3", "p", "", "", "1", "", "", "", "1", "", "5", ""}), 1, 1);
  EXPECT_TRUE(sq->frameless && sq->square_corners);
  EXPECT_FALSE(sq->position);
}

TEST(SecondaryOpenRequest, SizesThatAreNotPositiveGiveTheDefault) {
  auto r = read_open_request(fields({"w", "p"}), -5, 0);
  EXPECT_EQ(r->width, 600);
  EXPECT_EQ(r->height, 400);
  // Twice INT_MAX does not fit in an int, so the size stops at the maximum.
  EXPECT_EQ(device_size(INT_MAX, 2.0), max_device_size);
  EXPECT_EQ(device_size(333, 1.5), 500);  // 499.5 rounds up
  // A scale of zero would multiply the size down to nothing; the result is still 1.
  EXPECT_EQ(device_size(1, 0.0), 1);
}

TEST(SecondaryOpenRequest, PositionsConvertThroughTheScreenThatHoldsThem) {
  // A box holds its place and size in page units, then its device origin and scale. The point 1300
  // lies 20 units into the second screen, so its device x is 1280 + 20 * 1.5 = 1310.
  std::vector<screen_box> screens = {{0, 0, 1280, 1024, 0, 0, 1.0}, {1280, 0, 800, 600, 1280, 0, 1.5}};
  auto on_first = to_device(screens, 100, 50);
  EXPECT_EQ(on_first.x, 100);
  EXPECT_EQ(on_first.scale, 1.0);
  auto on_second = to_device(screens, 1300, 10);
  EXPECT_EQ(on_second.x, 1280 + 30);
  EXPECT_EQ(on_second.y, 15);
  EXPECT_EQ(on_second.scale, 1.5);
  // A point on no screen passes through unchanged with scale 1, and the extreme values show that
  // nothing overflows on the way.
  auto outside = to_device(screens, INT_MIN, INT_MAX);
  EXPECT_EQ(outside.x, INT_MIN);
  EXPECT_EQ(outside.y, INT_MAX);
  EXPECT_EQ(outside.scale, 1.0);
}

TEST(SecondaryOpenRequest, SixtyPixelsStayOnTheVirtualScreen) {
  rect64 v{0, 0, 1280, 1024};
  struct row { std::int64_t x, y, w; int want_x, want_y; };
  // With width 600 the left edge may go from 60 - 600 = -540 to 1280 - 60 = 1220. The top edge may
  // go from 0 to 1024 - 60 = 964, so a window is not left with its top above the screen.
  for (row r : {row{100, 100, 600, 100, 100},
                row{-541, 5, 600, -540, 5},         // 59 pixels left: pulled in to 60
                row{-540, 5, 600, -540, 5},         // 60 pixels: kept
                row{-100000, -9, 600, -540, 0},
                row{5000, 5000, 600, 1220, 964},
                row{INT_MIN, INT_MAX, 32767, 60 - 32767, 964},
                row{INT_MAX, INT_MIN, 600, 1220, 0}}) {
    auto [x, y] = clamp_to_virtual_screen(r.x, r.y, r.w, v);
    EXPECT_EQ(x, r.want_x) << r.x;
    EXPECT_EQ(y, r.want_y) << r.y;
  }
}

}  // namespace
}  // namespace vorlix::webviews::secondary
