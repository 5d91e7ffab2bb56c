// WINSTATE texts and their change suppression, and the screens answer, byte for byte.
#include <gtest/gtest.h>

#include "windows/state/screens_json.h"
#include "windows/state/window_state_report.h"

using namespace vorlix::windows;

TEST(WindowStateReport, FactsFromWhatTheProcedureSees) {
  window_state_inputs in;
  in.zoomed = true;
  in.foreground = true;
  // The index goes out unchanged as screenId. No focus hint is set yet, so the foreground flag
  // decides the focus.
  in.screen_index = 1;
  EXPECT_EQ(window_state_json(window_state_of(in)),
            R"({"fullscreen":false,"maximized":true,"minimized":false,"focused":true,"screenId":1})");

  // Maximized and then full screen: only full screen.
  in.main_fullscreen = true;
  in.focus_hint = 0;  // the hint wins over the foreground window
  EXPECT_EQ(window_state_json(window_state_of(in)),
            R"({"fullscreen":true,"maximized":false,"minimized":false,"focused":false,"screenId":1})");

  // Activated before the foreground window switched.
  window_state_inputs act;
  // The hint also works in this direction: the window counts as focused although the foreground
  // flag was not set.
  act.focus_hint = 1;
  act.iconic = true;
  EXPECT_EQ(window_state_json(window_state_of(act)),
            R"({"fullscreen":false,"maximized":false,"minimized":true,"focused":true,"screenId":0})");
}

TEST(WindowStateReport, ScreenIdOfAMissingMonitorOrNoScreens) {
  // The second argument says whether there are no screens at all. It matters only without an
  // index, where it chooses between the first screen and -1.
  EXPECT_EQ(screen_id_of(2, false), 2);
  EXPECT_EQ(screen_id_of(std::nullopt, false), 0);  // its screen was removed
  EXPECT_EQ(screen_id_of(std::nullopt, true), -1);
}

TEST(WindowStateReport, SentOnlyOnChangeAndAfreshAfterForget) {
  last_window_states memo;
  const std::string a = R"({"fullscreen":false,"maximized":false,"minimized":false,"focused":true,"screenId":0})";
  const std::string b = R"({"fullscreen":false,"maximized":false,"minimized":false,"focused":false,"screenId":0})";
  EXPECT_EQ(memo.report("main", a), "WINSTATE main " + a);
  EXPECT_EQ(memo.report("main", a), std::nullopt);
  EXPECT_EQ(memo.report("w1", a), "WINSTATE w1 " + a);  // per window id
  // Only the last text of each window is remembered. After b has been sent, a counts as a change
  // again on the next line.
  EXPECT_EQ(memo.report("main", b), "WINSTATE main " + b);
  EXPECT_EQ(memo.report("main", a), "WINSTATE main " + a);
  // Once forgotten, a window has nothing to compare with, so an unchanged text is sent again.
  memo.forget("w1");
  EXPECT_EQ(memo.report("w1", a), "WINSTATE w1 " + a);
  EXPECT_EQ(memo.report("", a), std::nullopt);  // an unregistered window
}

namespace {
// Goes through lay_out_screens so that the logical rectangle is computed as for real monitors and
// not written by hand. The size is turned into right and bottom edges; the work area is passed in
// device pixels.
screen laid(int left, int top, int w, int h, double scale, device_rect work, std::string name, bool primary) {
  monitor_record m;
  m.monitor_rect = {left, top, left + w, top + h};
  m.work_rect = work;
  m.scale = scale;
  m.primary = primary;
  m.device_name = std::move(name);
  return lay_out_screens({m})[0];
}
}  // namespace

TEST(ScreensJson, ObjectsByteForByte) {
  screen_list s = lay_out_screens({});
  EXPECT_EQ(screens_json(s, {}), "[]");

  monitor_record primary;
  primary.monitor_rect = {0, 0, 1920, 1080};
  primary.work_rect = {0, 0, 1920, 1040};
  primary.primary = true;
  primary.device_name = "\\\\.\\DISPLAY1";
  monitor_record side;
  side.monitor_rect = {1920, 0, 4800, 1620};
  // The work area starts 60 pixels down, which at scale 1.5 is 40 logical units.
  side.work_rect = {1920, 60, 4800, 1620};
  side.scale = 1.5;
  side.device_name = "\\\\.\\DISPLAY2";
  s = lay_out_screens({primary, side});

  display_config_map names;
  // The key is the device name of the monitor. An internal screen without a friendly name is
  // reported as "Built-in display", and an empty path makes the uid fall back to the device name,
  // as for the second entry.
  names["\\\\.\\DISPLAY1"] = {"\\\\?\\DISPLAY#ABC#1", "", true};
  names["\\\\.\\DISPLAY2"] = {"", "Studio \"27\"", false};
  // The two visible rectangles have different origins. The logical one uses desktop coordinates,
  // so the second screen has x 1920, while the one under pixels is relative to its own screen and
  // has x 0. Its height of 1560 pixels becomes 1560 / 1.5 = 1040.
  EXPECT_EQ(screens_json(s, names),
            R"([{"id":0,"uid":"\\\\?\\DISPLAY#ABC#1","name":"Built-in display","x":0,"y":0,"width":1920,)"
            R"("height":1080,"visible":{"x":0,"y":0,"width":1920,"height":1040},"scale":1.00,"primary":true,)"
            R"("internal":true,"pixels":{"width":1920,"height":1080,"visible":{"x":0,"y":0,"width":1920,)"
            R"("height":1040}}},)"
            R"({"id":1,"uid":"\\\\.\\DISPLAY2","name":"Studio \"27\"","x":1920,"y":0,"width":1920,"height":1080,)"
            R"("visible":{"x":1920,"y":40,"width":1920,"height":1040},"scale":1.50,"primary":false,)"
            R"("internal":false,"pixels":{"width":2880,"height":1620,"visible":{"x":0,"y":60,"width":2880,)"
            R"("height":1560}}}])");
}

TEST(ScreensJson, NamesFallBackToTheDeviceName) {
  // At scale 1.25 the 800 x 600 pixels become 640 x 480 logical units.
  screen s = laid(0, 0, 800, 600, 1.25, {0, 0, 800, 600}, "\\\\.\\DISPLAY3", false);
  const std::string tail = R"("x":0,"y":0,"width":640,"height":480,"visible":{"x":0,"y":0,"width":640,)"
                           R"("height":480},"scale":1.25,"primary":false,"internal":false,"pixels":{"width":800,)"
                           R"("height":600,"visible":{"x":0,"y":0,"width":800,"height":600}}})";
  const std::string fallback = R"({"id":4,"uid":"\\\\.\\DISPLAY3","name":"\\\\.\\DISPLAY3",)" + tail;
  // The id comes from the caller and not from the screen. A missing names record and one with
  // empty texts must give the same object.
  EXPECT_EQ(screen_json(4, s, nullptr), fallback);
  display_names external{"", "", false};  // an external monitor without a friendly name
  EXPECT_EQ(screen_json(4, s, &external), fallback);
}

// A record far longer than the 1024 bytes an object was once cut to stays whole.
TEST(ScreensJson, LongDevicePathStaysWholeJson) {
  screen s = laid(0, 0, 800, 600, 1.0, {0, 0, 800, 600}, "D", true);
  display_names long_names{std::string(3000, 'p'), std::string(2000, 'n'), false};
  std::string out = screen_json(0, s, &long_names);
  // The two names alone take 5000 bytes, so anything shorter would mean that one was cut.
  EXPECT_GT(out.size(), 5000u);
  EXPECT_NE(out.find("\"uid\":\"" + std::string(3000, 'p') + "\""), std::string::npos);
  // The three braces close the visible rectangle, the pixels and the object itself; a cut record
  // would lose them and no longer parse.
  EXPECT_EQ(out.substr(out.size() - 3), "}}}");
}
