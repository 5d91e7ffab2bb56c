// DLG end to end on a headless launcher: each kind answered (unattended or by this test
// pressing the dialog's buttons) and its answer exact on the wire.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog_windows.h"
#include "headless_fixture.h"

namespace vorlix::testing {
namespace {

TEST(DialogsWire, UnattendedOkAcceptsEveryKindOfBox) {
  headless_launcher l(env_list{{L"VORLIX_TEST_AUTODLG", L"ok"}});
  l.send("DLG q1 alert\tHello");
  EXPECT_EQ(l.next(), "GOT 1 true");
  l.send("DLG q2 confirm\tSure?\tIt cannot be undone.\tDelete\tKeep");
  EXPECT_EQ(l.next(), "GOT 2 true");
  l.send("DLG q3 prompt\tName?\tJ\xC3\xBCrgen \"J\" \\ x");
  EXPECT_EQ(l.next(), "GOT 3 \"J\xC3\xBCrgen \\\"J\\\" \\\\ x\"");
  l.send("DLG q4 prompt\tName?");
  EXPECT_EQ(l.next(), "GOT 4 \"\"");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DialogsWire, UnattendedDismissCancelsAndFileDialogsAnswerNull) {
  headless_launcher l(env_list{{L"VORLIX_TEST_AUTODLG", L"no"}});
  l.send("DLG q1 alert");
  EXPECT_EQ(l.next(), "GOT 1 true");  // an alert is true however it closes
  l.send("DLG q2 confirm\tSure?");
  EXPECT_EQ(l.next(), "GOT 2 false");
  l.send("DLG q3 prompt\tName?\tdefault");
  EXPECT_EQ(l.next(), "GOT 3 null");
  l.send("DLG q4 open\tmd,,txt");
  EXPECT_EQ(l.next(), "GOT 4 null");
  l.send("DLG q5 openmulti");
  EXPECT_EQ(l.next(), "GOT 5 null");
  l.send("DLG q6 save\ttxt\tnotes.txt");
  EXPECT_EQ(l.next(), "GOT 6 null");
  l.send("DLG q7 dir");
  EXPECT_EQ(l.next(), "GOT 7 null");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DialogsWire, OnlyBackendIdsBecomeGotLines) {
  headless_launcher l(env_list{{L"VORLIX_TEST_AUTODLG", L"ok"}});
  // A page call id in a launcher without a page, a window id of no window: no GOT.
  l.send("DLG 0123456789abcdef0123456789abcdef alert\tx");
  l.send("DLG w9:1 alert\tx");
  l.send("DLG q12");  // no space after the id: dropped without answer
  l.send("DLG q13 confirm\tlast");
  EXPECT_EQ(l.next(), "GOT 13 true");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DialogsWire, MessageTextCaptionAndDetail) {
  headless_launcher l;
  l.send("DLG q1 confirm\tSure?\tIt cannot be undone.");
  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(window_text(box), L"vorlix");  // the application title
  std::wstring shown;
  for (HWND s : children_of_class(box, L"Static")) shown += window_text(s);
  EXPECT_NE(shown.find(L"Sure?\n\nIt cannot be undone."), std::wstring::npos) << peer::to_utf8(shown);
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 1 true");

  l.send("DLG q2 alert");
  box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  shown.clear();
  for (HWND s : children_of_class(box, L"Static")) shown += window_text(s);
  EXPECT_NE(shown.find(L"vorlix"), std::wstring::npos);  // empty message: the title
  PostMessageW(box, WM_CLOSE, 0, 0);
  EXPECT_EQ(l.next(), "GOT 2 true");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DialogsWire, LongLabelsWidenTheBoxKeepItCentredAndShareOneWidth) {
  headless_launcher l;
  // Short labels fit: the box keeps the system's layout.
  l.send("DLG q1 confirm\tSure?\t\tYes\tNo");
  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  Sleep(300);  // the relayout is posted to the box
  EXPECT_EQ(window_text(GetDlgItem(box, IDOK)), L"Yes");
  EXPECT_EQ(window_text(GetDlgItem(box, IDCANCEL)), L"No");
  RECT plain{};
  GetWindowRect(box, &plain);
  const RECT plain_ok = client_rect_in(box, GetDlgItem(box, IDOK));
  const RECT plain_cancel = client_rect_in(box, GetDlgItem(box, IDCANCEL));
  press(box, IDCANCEL);
  EXPECT_EQ(l.next(), "GOT 1 false");

  l.send("DLG q2 confirm\tSure?\t\tYes, delete every one of these files now\tNo, keep them all where they are");
  box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  Sleep(300);
  HWND ok = GetDlgItem(box, IDOK), cancel = GetDlgItem(box, IDCANCEL);
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(window_text(ok), L"Yes, delete every one of these files now");
  EXPECT_EQ(window_text(cancel), L"No, keep them all where they are");
  RECT wide{}, client{};
  GetWindowRect(box, &wide);
  GetClientRect(box, &client);
  EXPECT_GT(wide.right - wide.left, plain.right - plain.left);
  EXPECT_LE(std::abs((wide.left + wide.right) - (plain.left + plain.right)), 2);  // centred where it was
  RECT a = client_rect_in(box, ok), b = client_rect_in(box, cancel);
  EXPECT_EQ(a.right - a.left, b.right - b.left);
  EXPECT_GT(a.right - a.left, 2 * (plain_ok.right - plain_ok.left));
  EXPECT_EQ(a.top, plain_ok.top);
  EXPECT_EQ(b.left - a.right, plain_cancel.left - plain_ok.right);  // the same gap
  EXPECT_EQ(a.left, client.right - b.right);  // widened: as much room left as right
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 2 true");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DialogsWire, PromptLabelsAndTypedValue) {
  headless_launcher l;
  l.send("DLG q1 prompt\tYour name?\tdefault\tSend\tStop");
  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(window_text(GetDlgItem(box, 100)), L"Your name?");
  EXPECT_EQ(window_text(GetDlgItem(box, 101)), L"default");
  EXPECT_EQ(window_text(GetDlgItem(box, IDOK)), L"Send");
  EXPECT_EQ(window_text(GetDlgItem(box, IDCANCEL)), L"Stop");
  SendMessageW(GetDlgItem(box, 101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"line\twith tab"));
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 1 \"line\\twith tab\"");
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
