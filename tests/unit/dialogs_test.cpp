// Dialog texts, answers, file filters, the relabelled buttons' layout, page dialog
// captions and the unattended answers.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "services/dialogs/button_layout.h"
#include "services/dialogs/dialog_request.h"
#include "services/dialogs/file_types.h"
#include "services/dialogs/script_dialogs.h"
#include "services/dialogs/unattended.h"

namespace vorlix::services::dialogs {
namespace {

TEST(DialogRequest, KindsArgsAndText) {
  EXPECT_EQ(kind_of("alert"), dialog_kind::alert);
  EXPECT_EQ(kind_of("openmulti"), dialog_kind::open_multi);
  EXPECT_EQ(kind_of("dir"), dialog_kind::folder);
  // A word that matches no kind, wrong case included, falls back to the open dialog instead of
  // failing.
  EXPECT_EQ(kind_of("Alert"), dialog_kind::open);
  EXPECT_EQ(kind_of(""), dialog_kind::open);
  // Element 0 is the kind word, so arg(0) reads element 1, and an index past the end gives an
  // empty string.
  dialog_args a{{"confirm", "m", "d"}};
  EXPECT_EQ(a.arg(0), "m");
  EXPECT_EQ(a.arg(1), "d");
  EXPECT_EQ(a.arg(2), "");
  EXPECT_EQ(dialog_args{}.arg(0), "");
  // The application title stands in for an empty message, and a detail follows after one blank
  // line.
  EXPECT_EQ(message_box_text("", "", "App"), "App");
  EXPECT_EQ(message_box_text("Sure?", "It cannot be undone.", "App"), "Sure?\n\nIt cannot be undone.");
  EXPECT_EQ(message_box_text("", "detail", "App"), "App\n\ndetail");
}

TEST(DialogRequest, AnswersAreExactJson) {
  EXPECT_EQ(bool_answer(true), "true");
  EXPECT_EQ(bool_answer(false), "false");
  // A missing value is null, which callers can tell apart from an empty string or an empty list.
  EXPECT_EQ(text_answer(std::nullopt), "null");
  EXPECT_EQ(text_answer(std::string()), "\"\"");
  EXPECT_EQ(text_answer(std::string("a\"b\\c\n")), "\"a\\\"b\\\\c\\n\"");
  EXPECT_EQ(paths_answer(std::nullopt), "null");
  EXPECT_EQ(paths_answer(std::vector<std::string>{}), "[]");
  EXPECT_EQ(paths_answer(std::vector<std::string>{"C:\\a b.txt"}), "[\"C:\\\\a b.txt\"]");
  EXPECT_EQ(paths_answer(std::vector<std::string>{"x", "y"}), "[\"x\",\"y\"]");
}

TEST(DialogRequest, LabelsOnlyConfirmHasACancelLabel) {
  dialog_args a{{"k", "m", "d", "Yes", "No"}};
  auto c = labels_of(dialog_kind::confirm, a);
  EXPECT_EQ(c.ok, "Yes");
  EXPECT_EQ(c.cancel, "No");
  auto al = labels_of(dialog_kind::alert, a);
  EXPECT_EQ(al.ok, "Yes");
  EXPECT_EQ(al.cancel, "");
  // The "No" is ignored for an alert and the OK label is empty, so no button needs relabelling.
  EXPECT_TRUE(labels_of(dialog_kind::alert, dialog_args{{"alert", "m", "", "", "No"}}).plain());
}

TEST(FileTypes, Pieces) {
  struct row {
    const char* list;
    const char* ext;
    const char* pattern;
  };
  const row rows[] = {
      {"", "", ""},
      {",,", "", ""},
      {"md,,txt", "md", "*.md;*.txt"},
      {",png", "png", "*.png"},
      {" md, txt", " md", "*. md;*. txt"},  // not trimmed
      {"tar.gz", "tar.gz", "*.tar.gz"},
  };
  // The default extension is the first non-empty piece, and empty pieces leave no stray "*." in
  // the pattern.
  for (const auto& r : rows) {
    auto t = file_types_of(r.list);
    EXPECT_EQ(t.default_extension, r.ext) << r.list;
    EXPECT_EQ(t.pattern, r.pattern) << r.list;
  }
}

TEST(ButtonLayout, WideEnoughButtonsStay) {
  // The last argument is the width the labels need. This button is exactly 290 - 200 = 90 wide, so
  // equality counts as wide enough.
  EXPECT_FALSE(relayout_buttons(300, {200, 10, 290, 33}, std::nullopt, 90));
  EXPECT_FALSE(relayout_buttons(300, {100, 10, 190, 33}, box_rect{200, 10, 290, 33}, 60));
}

TEST(ButtonLayout, TwoButtonsGrowInsideTheBoxWhenThereIsRoom) {
  // Box 400 wide, OK 220..295, Cancel 305..380 (gap 10, right margin 20); labels need 100.
  auto r = relayout_buttons(400, {220, 50, 295, 73}, box_rect{305, 50, 380, 73}, 100);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->widen_by, 0);
  ASSERT_EQ(r->buttons.size(), 2u);
  // The layout is built from the right edge: Cancel keeps 380 and starts at 380 - 100 = 280, the
  // gap of 10 puts OK's right edge at 270, and its left edge is 170. That is still inside the
  // margin of 20, so the box keeps its width.
  EXPECT_EQ(r->buttons[0], (box_rect{170, 50, 270, 73}));
  EXPECT_EQ(r->buttons[1], (box_rect{280, 50, 380, 73}));
}

TEST(ButtonLayout, TooWideLabelsWidenTheBoxAndKeepItCentred) {
  // Box 200 wide, OK 40..115, Cancel 125..180 (gap 10, margin 20); labels need 150.
  auto r = relayout_buttons(200, {40, 50, 115, 73}, box_rect{125, 50, 180, 73}, 150);
  ASSERT_TRUE(r);
  // New left would be 180 - 310 = -130; widening by 150 puts it at the right margin.
  EXPECT_EQ(r->widen_by, 150);
  // Moving left by half of the added width keeps the centre of the box where it was.
  EXPECT_EQ(r->move_left_by, 75);
  // Both buttons shift right by the added 150: OK's left edge goes from -130 to 20 and Cancel's
  // right edge from 180 to 330.
  EXPECT_EQ(r->buttons[0], (box_rect{20, 50, 170, 73}));
  EXPECT_EQ(r->buttons[1], (box_rect{180, 50, 330, 73}));
  EXPECT_EQ(200 + r->widen_by - r->buttons[1].right, 20);  // right margin kept

  auto one = relayout_buttons(120, {35, 50, 110, 73}, std::nullopt, 130);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->widen_by, 30);  // new left 110 - 130 = -20, margin 10
  EXPECT_EQ(one->move_left_by, 15);
  // The right edge moves with the box, 110 + 30 = 140, and the left edge is 140 - 130 = 10, equal
  // to the right margin.
  EXPECT_EQ(one->buttons, (std::vector<box_rect>{{10, 50, 140, 73}}));
}

TEST(ButtonLayout, PromptButtonWidth) {
  // The widths fit 4 * n + 12, held between 50 and 108: n = 2 gives 20 and is raised to 50, n = 10
  // gives 52, and n = 24 gives 108. The last case guards the cap against overflow, since 4 * 2^30
  // wraps to 0 in 32 bits.
  EXPECT_EQ(prompt_button_width(2), 50);
  EXPECT_EQ(prompt_button_width(10), 52);
  EXPECT_EQ(prompt_button_width(24), 108);
  EXPECT_EQ(prompt_button_width(1u << 30), 108);
}

TEST(ScriptDialogs, CaptionIsTheHostOrTheTitle) {
  struct row {
    const char* uri;
    const char* caption;
  };
  const row rows[] = {
      {"https://example.com/a?b", "example.com"},
      {"https://example.com:8443/", "example.com:8443"},
      {"https://example.com:443/", "example.com"},
      {"http://[::1]:8080/x", "[::1]:8080"},
      {"file:///C:/app/index.html", "App"},
      {"about:blank", "App"},
      {"", "App"},
  };
  // A port is shown unless it is the scheme's default, IPv6 brackets stay, and a URI without a
  // host falls back to the title.
  for (const auto& r : rows) EXPECT_EQ(script_dialog_caption(r.uri, "App"), r.caption) << r.uri;
  EXPECT_EQ(leave_page_text(""), "Changes you made may not be saved.");
  EXPECT_EQ(leave_page_text("Unsaved"), "Unsaved");
}

TEST(Unattended, ModeAndButton) {
  EXPECT_FALSE(unattended_answer_of(nullptr));
  EXPECT_FALSE(unattended_answer_of(""));
  // Sixteen characters give no answer at all, as if the value were unset, while fifteen still
  // count as a value and mean dismiss.
  EXPECT_FALSE(unattended_answer_of("0123456789abcdef"));
  EXPECT_EQ(unattended_answer_of("0123456789abcde"), unattended_answer::dismiss);
  EXPECT_EQ(unattended_answer_of("ok"), unattended_answer::accept);
  EXPECT_EQ(unattended_answer_of("OK"), unattended_answer::dismiss);
  EXPECT_EQ(unattended_answer_of("no"), unattended_answer::dismiss);
  using u = unattended_answer;
  // The flags say whether button 1 and button 2 exist. Accept prefers 1 and dismiss prefers 2;
  // each takes the other button when its own is absent, and 0 means there is none to press.
  EXPECT_EQ(unattended_button(u::accept, true, true), 1);
  EXPECT_EQ(unattended_button(u::accept, false, true), 2);
  EXPECT_EQ(unattended_button(u::dismiss, true, true), 2);
  EXPECT_EQ(unattended_button(u::dismiss, true, false), 1);
  EXPECT_EQ(unattended_button(u::dismiss, false, false), 0);
  EXPECT_EQ(unattended_button(u::accept, false, false), 0);
}

TEST(Unattended, NamedAnswers) {
  struct { std::string_view value; std::optional<std::pair<bool, std::vector<std::string>>> answer; std::string field; }
  cases[] = {
      {"", std::nullopt, ""},
      {"|", std::nullopt, ""},
      {"yes", std::pair{true, std::vector<std::string>{}}, ""},
      {"no", std::pair{false, std::vector<std::string>{}}, ""},
      {"Yes", std::pair{true, std::vector<std::string>{"Yes"}}, "Yes"},  // only the exact words are buttons
      {"C:\\a b\\x.txt", std::pair{true, std::vector<std::string>{"C:\\a b\\x.txt"}}, "C:\\a b\\x.txt"},
      {"C:\\d\\a.txt|C:\\d\\b.txt", std::pair{true, std::vector<std::string>{"C:\\d\\a.txt", "C:\\d\\b.txt"}},
       "\"C:\\d\\a.txt\" \"C:\\d\\b.txt\""},
      {"|C:\\a||C:\\b|", std::pair{true, std::vector<std::string>{"C:\\a", "C:\\b"}}, "\"C:\\a\" \"C:\\b\""},
      {"fish|chips", std::pair{true, std::vector<std::string>{"fish", "chips"}}, "\"fish\" \"chips\""},
      {"say \"hi\"", std::pair{true, std::vector<std::string>{"say \"hi\""}}, "say \"hi\""},
  };
  for (const auto& c : cases) {
    auto got = named_answer_of(c.value);
    ASSERT_EQ(got.has_value(), c.answer.has_value()) << c.value;
    if (!got) continue;
    EXPECT_EQ(got->affirmative, c.answer->first) << c.value;
    EXPECT_EQ(got->texts, c.answer->second) << c.value;
    if (got->texts.empty()) continue;
    EXPECT_EQ(field_text(*got, true), c.field) << c.value;
    EXPECT_EQ(field_text(*got, false), c.value) << c.value;  // a prompt takes the answer as given
  }
}

// Every button set a box can have ends with a press; only a box without buttons does not.
TEST(Unattended, NamedAnswersPressAFittingButtonOfEverySet) {
  struct { const char* name; button_set set; int yes, no; } cases[] = {
      {"ok", {.ok = true}, 1, 1},
      {"ok cancel", {.ok = true, .cancel = true}, 1, 2},
      {"yes no", {.yes = true, .no = true}, 6, 7},
      {"yes no cancel", {.cancel = true, .yes = true, .no = true}, 6, 2},
      {"abort retry ignore", {.abort = true, .retry = true, .ignore = true}, 4, 3},
      {"retry cancel", {.cancel = true, .retry = true}, 4, 2},
      {"cancel try continue", {.cancel = true, .try_again = true, .continue_ = true}, 10, 2},
      {"cancel only", {.cancel = true}, 2, 2},
      {"none", {}, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(named_button(true, c.set), c.yes) << c.name;
    EXPECT_EQ(named_button(false, c.set), c.no) << c.name;
  }
}

// A dialog still there after each press: the answer, then the negative button (whatever
// the answer was), then a close, then nothing, for every later look.
TEST(Unattended, ARefusedAnswerIsTakenBackThenClosedThenLeftAlone) {
  constexpr int close = 0;
  using presses = std::vector<std::optional<int>>;
  const auto none = std::optional<int>{};
  struct { const char* name; bool affirmative; button_set set; presses seen; } cases[] = {
      {"ok cancel, yes", true, {.ok = true, .cancel = true}, {1, 2, close, none, none}},
      {"ok cancel, no", false, {.ok = true, .cancel = true}, {2, 2, close, none, none}},
      {"yes no, yes", true, {.yes = true, .no = true}, {6, 7, close, none, none}},
      {"ok only, yes", true, {.ok = true}, {1, 1, close, none, none}},
      {"no buttons", true, {}, {close, close, close, none, none}},
  };
  for (const auto& c : cases) {
    presses got;
    for (int times = 0; times < 5; ++times) got.push_back(press_for(step_for(times), c.affirmative, c.set));
    EXPECT_EQ(got, c.seen) << c.name;
  }
}

}  // namespace
}  // namespace vorlix::services::dialogs
