// The page's script dialogs in the whole launcher: a window closed, navigated or quit
// while its page's dialog is open, and dialogs of two windows asked for at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialog_windows.h"
#include "secondary_fixture.h"

namespace vorlix::testing {
namespace {

value event_of(secondary_launcher& l, long long event) {
  return l.call(R"({"op":"event","event":)" + std::to_string(event) + "}");
}

value completed_event(secondary_launcher& l, long long event) {
  value v = event_of(l, event);
  for (int i = 0; i < 250 && !v["completed"].boolean(); ++i) {
    Sleep(20);
    v = event_of(l, event);
  }
  return v;
}

// A window of its own whose page has loaded; its web view's request field.
std::string open_window(secondary_launcher& l, const std::string& id) {
  l.send("WINOPEN " + id + "\t" + utf8_of(l.page));
  EXPECT_TRUE(l.next(nav_line(id, "finish", l.page_url)));
  HWND w = l.window(std::wstring(id.begin(), id.end()));  // ids are ASCII
  EXPECT_TRUE(w);
  return w ? l.webview_field(w) : std::string();
}

long long ask(secondary_launcher& l, const std::string& webview, const std::string& kind,
              const std::string& message) {
  value raised = l.call(R"({"op":"scriptDialog","async":true,"kind":")" + kind + R"(","message":)" +
                        json_text(message) + "," + webview + "}");
  EXPECT_TRUE(raised["ok"].boolean()) << raised.dump();
  return raised["event"].integer();
}

bool gone(HWND box) {
  for (int i = 0; i < 250 && IsWindow(box); ++i) Sleep(20);
  return !IsWindow(box);
}

// The dialog goes with its page, the page gets its answer once, unaccepted, and nothing
// is called on a web view after it closed.
TEST(ScriptDialogsLauncher, ADialogEndsWithItsWindowOrPage) {
  struct gone_case {
    const char* name;
    const char* action;  // "close", "navigate", "quit"
  };
  const gone_case cases[] = {{"window closed", "close"}, {"page navigated", "navigate"}, {"quit", "quit"}};
  for (const gone_case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the main window, whose engine frees the runtime's loader at the quit.
    secondary_launcher l(env_list{}, false);
    const std::string webview = open_window(l, "w1");
    ASSERT_FALSE(webview.empty());
    const long long event = ask(l, webview, "confirm", "Sure?");
    HWND box = wait_for_dialog(l.process->pid());
    ASSERT_NE(box, nullptr);
    const std::string action = c.action;
    if (action == "quit") {
      EXPECT_EQ(l.quit(), 0u);
      continue;
    }
    if (action == "close") {
      l.send("WINCLOSE w1");
      EXPECT_TRUE(l.next("WINCLOSED w1"));
    } else {
      l.call(R"({"op":"navigate",)" + webview + R"(,"url":)" + json_text(l.page_url) + "}");
    }
    EXPECT_TRUE(gone(box)) << "the dialog stayed after its page went";
    if (IsWindow(box)) press(box, IDCANCEL);
    value v = completed_event(l, event);
    EXPECT_TRUE(v["completed"].boolean()) << v.dump();
    EXPECT_FALSE(v["accepted"].boolean()) << v.dump();
    EXPECT_EQ(l.quit(), 0u);
    EXPECT_EQ(l.process->err().find("called on closed web view"), std::string::npos) << l.process->err();
  }
}

// One dialog on screen at a time; the others wait and come in turn, each page gets its
// own answer, and the waiting dialog of a window closed meanwhile never shows.
TEST(ScriptDialogsLauncher, DialogsOfSeveralWindowsComeOneAfterTheOther) {
  secondary_launcher l;
  const std::string first = open_window(l, "w1");
  const std::string second = open_window(l, "w2");
  const std::string third = open_window(l, "w3");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_FALSE(third.empty());
  const long long one = ask(l, first, "confirm", "First?");
  const long long two = ask(l, second, "confirm", "Second?");
  const long long three = ask(l, third, "confirm", "Third?");

  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(static_texts(box).find(L"First?"), std::wstring::npos);
  l.send("WINCLOSE w3");
  EXPECT_TRUE(l.next("WINCLOSED w3"));
  value closed = completed_event(l, three);
  EXPECT_TRUE(closed["completed"].boolean()) << closed.dump();
  EXPECT_FALSE(closed["accepted"].boolean()) << closed.dump();
  press(box, IDOK);
  ASSERT_TRUE(gone(box));
  EXPECT_TRUE(completed_event(l, one)["accepted"].boolean());
  EXPECT_FALSE(event_of(l, two)["completed"].boolean());

  box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(static_texts(box).find(L"Second?"), std::wstring::npos);
  press(box, IDCANCEL);
  ASSERT_TRUE(gone(box));
  value v = completed_event(l, two);
  EXPECT_TRUE(v["completed"].boolean()) << v.dump();
  EXPECT_FALSE(v["accepted"].boolean()) << v.dump();

  // The next box is a new one, not the closed window's.
  ask(l, first, "alert", "Last");
  box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_NE(static_texts(box).find(L"Last"), std::wstring::npos) << peer::to_utf8(static_texts(box));
  press(box, IDOK);
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
