// Badge geometry and transparency, progress, flashing, window identity, AUTH's request.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "services/taskbar/taskbar_plan.h"
#include "services/taskbar/verification_request.h"

namespace vorlix::services::taskbar {
namespace {

TEST(TaskbarBadge, GlyphsAndFontHeightFollowTheTextLength) {
  struct row { const wchar_t* text; int width; int size; const wchar_t* glyphs; int height; };
  // One glyph gets seven tenths of the size, two get half: 20 gives -10. The bullet counts as one
  // glyph, so L"100" is back at -11.
  const row rows[] = {
      {L"7", 16, 16, L"7", -11},        // 16 * 7 / 10 = 11.2
      {L"42", 16, 16, L"42", -8},
      {L"100", 16, 16, L"\u2022", -11},  // three or more: a bullet
      {L"7", 24, 24, L"7", -16},         // 16.8 truncates
      {L"99", 20, 20, L"99", -10},
      {L"x", 0, 16, L"x", -11},          // no small-icon width: 16
      {L"x", -3, 16, L"x", -11},
  };
  for (const auto& r : rows) {
    badge_plan p = plan_badge(r.text, r.width);
    EXPECT_EQ(p.size, r.size) << r.text;
    EXPECT_EQ(p.glyphs, r.glyphs) << r.text;
    EXPECT_EQ(p.font_height, r.height) << r.text;
  }
  // Length counts UTF-16 units: one astral character is two.
  const std::wstring astral{wchar_t(0xD83D), wchar_t(0xDE00)};
  // A surrogate pair therefore gets the two-glyph height, although it shows as one character.
  EXPECT_EQ(plan_badge(astral, 16).font_height, -8);
}

TEST(TaskbarBadge, AnyColourIsOpaqueBlackIsTransparent) {
  // Six pixels of four bytes, alpha last. The old alpha does not matter: black with 77 ends at 0,
  // and (1, 0, 0) with 0 ends at 255.
  std::vector<std::uint8_t> px = {0, 0, 0, 77,   65, 69, 214, 0,  1, 0, 0, 0,
                                  0, 0, 1, 200,  255, 255, 255, 0, 0, 0, 0, 0};
  apply_badge_alpha(px.data(), px.size() / 4);
  std::vector<std::uint8_t> alpha;
  for (std::size_t i = 3; i < px.size(); i += 4) alpha.push_back(px[i]);
  EXPECT_EQ(alpha, (std::vector<std::uint8_t>{0, 255, 255, 255, 255, 0}));
  EXPECT_EQ(px[0], 0);  // colour bytes untouched
  EXPECT_EQ(px[6], 214);
}

TEST(TaskbarProgress, ClearsBelowZeroAndCapsAtOne) {
  struct row { double v; bool clear; unsigned long long done; };
  // Progress is counted in thousandths and truncated: 0.4567 gives 456. NaN has to clear as well;
  // it is not below zero in a comparison, and converting it to an integer would be undefined.
  const row rows[] = {{-1, true, 0}, {-0.001, true, 0}, {0, false, 0}, {0.4567, false, 456},
                      {1, false, 1000}, {1.7, false, 1000},
                      {std::numeric_limits<double>::infinity(), false, 1000},
                      {std::numeric_limits<double>::quiet_NaN(), true, 0}};
  for (const auto& r : rows) {
    auto p = plan_progress(r.v);
    EXPECT_EQ(p.clear, r.clear) << r.v;
    EXPECT_EQ(p.completed, r.done) << r.v;
  }
}

TEST(TaskbarFlash, ZeroFlashesUntilFrontOthersTwentyTimes) {
  auto until_front = plan_flash(0);
  EXPECT_EQ(until_front.flags, 0x3u | 0xCu);
  EXPECT_EQ(until_front.count, 3u);
  // The value is not used as the count: 1, -1 and 5 give the same plan.
  for (int v : {1, -1, 5}) {
    auto f = plan_flash(v);
    EXPECT_EQ(f.flags, 0x3u | 0x4u);
    EXPECT_EQ(f.count, 20u);
  }
}

TEST(TaskbarIdentity, RelaunchValuesComeFromTheExecutableAndTitle) {
  auto v = identity_of(L"vorlix.MyApp", L"C:\\Apps\\My App\\my.exe", "My \xC3\xA4pp");
  EXPECT_EQ(v.app_id, L"vorlix.MyApp");
  // The command is quoted because the path contains a space; the icon resource below takes the
  // same path unquoted, with an index after the comma.
  EXPECT_EQ(v.relaunch_command, L"\"C:\\Apps\\My App\\my.exe\"");
  EXPECT_EQ(v.display_name, L"My \u00E4pp");
  EXPECT_EQ(v.icon_resource, L"C:\\Apps\\My App\\my.exe,0");
  EXPECT_EQ(auth_message(""), L"authenticate");
  EXPECT_EQ(auth_message("Unlock \xC3\xA4"), L"Unlock \u00E4");
}

TEST(TaskbarVerification, OnlyTheFirstOfRacingAnswersIsSent) {
  auto* request = new verification_request("7");
  std::atomic<int> sent{0};
  std::vector<std::thread> finishers;
  for (int i = 0; i < 8; ++i) {
    // The reference is taken before the thread starts, so an early finisher cannot free the object
    // under a later one. With the creator's own there are nine references and nine releases.
    request->add_ref();
    finishers.emplace_back([&, request] {
      // The claim must come before the release, since the object may be gone once this thread's
      // reference is given up.
      if (request->claim_answer()) ++sent;
      request->release();
    });
  }
  for (auto& t : finishers) t.join();
  EXPECT_EQ(sent.load(), 1);
  // Reading the id after the join is valid because the creator's reference is still held.
  EXPECT_EQ(request->id(), "7");
  request->release();  // the last reference frees it (checked by the sanitizer build)
}

}  // namespace
}  // namespace vorlix::services::taskbar
