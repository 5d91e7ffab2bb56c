// DLG end to end on a headless launcher: each kind answered (unattended or by this test
// pressing the dialog's buttons) and its answer exact on the wire.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog_windows.h"
#include "headless_fixture.h"
#include "polling.h"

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
  std::wstring shown = static_texts(box);
  EXPECT_NE(shown.find(L"Sure?\n\nIt cannot be undone."), std::wstring::npos) << peer::to_utf8(shown);
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 1 true");

  l.send("DLG q2 alert");
  box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  shown = static_texts(box);
  EXPECT_NE(shown.find(L"vorlix"), std::wstring::npos);  // empty message: the title
  PostMessageW(box, WM_CLOSE, 0, 0);
  EXPECT_EQ(l.next(), "GOT 2 true");
  EXPECT_EQ(l.quit(), 0u);
}

// The relayout is posted to the box and sets the labels first; a button answers for its
// text only between the box's messages, so the new label means the relayout is done.
bool relaid_out(HWND box, const std::wstring& ok_label) {
  return holds_within([&] { return window_text(GetDlgItem(box, IDOK)) == ok_label; });
}

TEST(DialogsWire, LongLabelsWidenTheBoxKeepItCentredAndShareOneWidth) {
  headless_launcher l;
  // Short labels fit: the box keeps the system's layout.
  l.send("DLG q1 confirm\tSure?\t\tYes\tNo");
  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(relaid_out(box, L"Yes"));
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
  EXPECT_TRUE(relaid_out(box, L"Yes, delete every one of these files now"));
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

TEST(DialogsWire, AlertWithALongLabelWidensAroundItsOneButton) {
  headless_launcher l;
  l.send("DLG q1 alert\tDone.\t\tUnderstood, close this message and carry on working");
  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(relaid_out(box, L"Understood, close this message and carry on working"));
  HWND ok = GetDlgItem(box, IDOK);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(window_text(ok), L"Understood, close this message and carry on working");
  RECT client{};
  GetClientRect(box, &client);
  const RECT a = client_rect_in(box, ok);
  // The one visible button: inside the box, with as much room left of it as right.
  EXPECT_GE(a.left, 0);
  EXPECT_LE(a.right, client.right);
  EXPECT_GT(a.right - a.left, 200);
  EXPECT_EQ(a.left, client.right - a.right);
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 1 true");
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

// A lone "&" in a control's text marks a mnemonic and is not shown: labels and the
// prompt's message carry it doubled, the message box's own text (which shows it as is)
// unchanged.
TEST(DialogsWire, AmpersandsShowAsWrittenInLabelsAndThePromptMessage) {
  headless_launcher l;
  l.send("DLG q1 confirm\tSalt & vinegar?\t\tSave & Close\tStop && Go");
  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(relaid_out(box, L"Save && Close"));
  EXPECT_EQ(window_text(GetDlgItem(box, IDCANCEL)), L"Stop &&&& Go");
  const std::wstring shown = static_texts(box);
  EXPECT_NE(shown.find(L"Salt & vinegar?"), std::wstring::npos) << peer::to_utf8(shown);
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 1 true");

  l.send("DLG q2 prompt\tFish & chips?\tcod & haddock\tSave & Close\tNo & never");
  box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(window_text(GetDlgItem(box, 100)), L"Fish && chips?");
  EXPECT_EQ(window_text(GetDlgItem(box, IDOK)), L"Save && Close");
  EXPECT_EQ(window_text(GetDlgItem(box, IDCANCEL)), L"No && never");
  auto width = [](HWND button) {
    RECT r{};
    GetWindowRect(button, &r);
    return r.right - r.left;
  };
  const int ok_width = width(GetDlgItem(box, IDOK)), cancel_width = width(GetDlgItem(box, IDCANCEL));
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 2 \"cod & haddock\"");  // the value is the user's text, untouched

  // Buttons are sized by the label as shown: as wide as for labels of that length without "&".
  l.send("DLG q3 prompt\tFish?\t\tSave - Close\tNo - never");
  box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(width(GetDlgItem(box, IDOK)), ok_width);
  EXPECT_EQ(width(GetDlgItem(box, IDCANCEL)), cancel_width);
  press(box, IDCANCEL);
  EXPECT_EQ(l.next(), "GOT 3 null");
  EXPECT_EQ(l.quit(), 0u);
}

// The value is cut to 2,047 units; an emoji that would straddle the cut goes whole.
TEST(DialogsWire, PromptCutKeepsSurrogatePairsWhole) {
  headless_launcher l;
  struct { std::size_t letters; std::string answer_tail; } cases[] = {
      {2046, ""},                        // the pair would be split at 2,047: dropped
      {2045, "\xF0\x9F\x98\x80"},       // the pair ends at 2,047: kept
  };
  int id = 0;
  for (const auto& c : cases) {
    l.send("DLG q" + std::to_string(++id) + " prompt\tLong?");
    HWND box = wait_for_dialog(l.process->pid());
    ASSERT_NE(box, nullptr);
    std::wstring typed(c.letters, L'a');
    typed += L"\U0001F600";
    typed += L"bc";  // beyond the cut either way
    SendMessageW(GetDlgItem(box, 101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    press(box, IDOK);
    EXPECT_EQ(l.next(), "GOT " + std::to_string(id) + " \"" + std::string(c.letters, 'a') + c.answer_tail + "\"")
        << c.letters;
  }
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing

namespace vorlix::testing {
namespace {

// The file-name box of a file dialog: the first visible edit control.
HWND file_name_box(HWND dialog) {
  auto edits = children_of_class(dialog, L"Edit");
  return edits.empty() ? nullptr : edits.front();
}

std::wstring temp_dir() {
  wchar_t buf[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, buf);
  return buf;
}

std::string json_path(const std::wstring& path) {
  std::string out = "\"";
  for (char c : peer::to_utf8(path)) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

TEST(DialogsWire, SaveDialogTakesTheSuggestedNameAndTheDefaultExtension) {
  headless_launcher l;
  const std::wstring dir = temp_dir();
  l.send("DLG q1 save\tmd,,txt\tnotes");
  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  // The dialog fills its controls as it comes up.
  EXPECT_TRUE(holds_within([&] { return file_name_box(box) && window_text(file_name_box(box)) == L"notes"; }));
  HWND name = file_name_box(box);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(window_text(name), L"notes");
  std::wstring typed = dir + L"vorlix-save-test";
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 1 " + json_path(typed + L".md"));  // the first type is the default extension
  EXPECT_EQ(l.quit(), 0u);
}

// Every entry of every visible combo box of the dialog.
std::vector<std::wstring> combo_entries(HWND dialog) {
  std::vector<std::wstring> out;
  for (HWND combo : children_of_class(dialog, L"ComboBox")) {
    LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      wchar_t item[256] = {};
      if (SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 255) SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      out.push_back(item);
    }
  }
  return out;
}

// Whether an entry of the dialog's combo boxes contains `text` (the dialog fills them as
// it comes up).
bool combo_shows(HWND dialog, const std::wstring& text) {
  for (const auto& e : combo_entries(dialog))
    if (e.find(text) != std::wstring::npos) return true;
  return false;
}

TEST(DialogsWire, OpenDialogsFilterAndAnswerOneOrAnArray) {
  const std::wstring file = temp_dir() + L"vorlix-open-test.txt";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  headless_launcher l;

  l.send("DLG q1 open\tmd,,txt");
  HWND box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(holds_within([&] { return combo_shows(box, L"*.md;*.txt") && combo_shows(box, L"All files"); }))
      << combo_entries(box).size();
  SendMessageW(file_name_box(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 1 " + json_path(file));

  l.send("DLG q2 openmulti\ttxt");
  box = wait_for_dialog(l.process->pid());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(holds_within([&] { return combo_shows(box, L"*.txt") && file_name_box(box); }));
  SendMessageW(file_name_box(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  press(box, IDOK);
  EXPECT_EQ(l.next(), "GOT 2 [" + json_path(file) + "]");  // an array even for one file
  EXPECT_EQ(l.quit(), 0u);
  DeleteFileW(file.c_str());
}

}  // namespace
}  // namespace vorlix::testing

namespace vorlix::testing {
namespace {

// VORLIX_TEST_AUTODLG_ANSWER: the answer is named, typed where a dialog has a field and
// taken by the button that fits; a refused answer ends in a dismissal, never a loop.
struct named_answer_case {
  const char* name;
  std::wstring answer;
  std::string command;   // after "DLG q<n> "
  std::string expected;  // the answer after "GOT <n> "
};

std::wstring scratch_dir() {
  wchar_t buf[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, buf);
  std::wstring dir = std::wstring(buf) + L"vorlix-named-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

void make_file(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST(DialogsWire, NamedAnswersAnswerEveryKindWithoutLooping) {
  const std::wstring dir = scratch_dir();
  const std::wstring a = dir + L"\\a.txt", b = dir + L"\\b.txt", missing = dir + L"\\missing.txt";
  make_file(a);
  make_file(b);
  const named_answer_case cases[] = {
      {"one path opened", a, "open\ttxt", json_path(a)},
      {"several paths", a + L"|" + b, "openmulti\ttxt", "[" + json_path(a) + "," + json_path(b) + "]"},
      {"a folder", dir, "dir", json_path(dir)},
      {"a new file saved", dir + L"\\new.txt", "save\ttxt", json_path(dir + L"\\new.txt")},
      // The dialog asks "replace?" with Yes and No only: answered too.
      {"an existing file saved", a, "save\ttxt", json_path(a)},
      {"text into a prompt", L"Fish & chips", "prompt\tName?", "\"Fish & chips\""},
      // A prompt's field takes the answer as given: "|" and quotes are the user's text.
      {"a prompt answer with a bar and quotes", L"fish|\"chips\"", "prompt\tName?", "\"fish|\\\"chips\\\"\""},
      {"a path confirms", a, "confirm\tSure?", "true"},
      {"yes confirms", L"yes", "confirm\tSure?", "true"},
      {"no declines", L"no", "confirm\tSure?", "false"},
      {"no on a file dialog", L"no", "open\ttxt", "null"},
      {"no on a prompt", L"no", "prompt\tName?\tx", "null"},
      // Refused answers: the dialog is then dismissed, and the next one still answered.
      {"yes on an empty file name", L"yes", "open\ttxt", "null"},
      {"a file that is not there", missing, "open\ttxt", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    headless_launcher l(env_list{{L"VORLIX_TEST_AUTODLG_ANSWER", c.answer}});
    l.send("DLG q1 " + c.command);
    EXPECT_EQ(l.next().value_or("<none>"), "GOT 1 " + c.expected);
    l.send("DLG q2 alert\tstill answering");
    EXPECT_EQ(l.next().value_or("<none>"), "GOT 2 true");
    EXPECT_EQ(l.quit(), 0u);
  }
  // With both variables set the named answer decides.
  {
    headless_launcher l(env_list{{L"VORLIX_TEST_AUTODLG", L"ok"}, {L"VORLIX_TEST_AUTODLG_ANSWER", L"no"}});
    l.send("DLG q1 confirm\tSure?");
    EXPECT_EQ(l.next().value_or("<none>"), "GOT 1 false");
    EXPECT_EQ(l.quit(), 0u);
  }
  for (const std::wstring& f : {a, b, dir + L"\\new.txt"}) DeleteFileW(f.c_str());
  RemoveDirectoryW(dir.c_str());
}

}  // namespace
}  // namespace vorlix::testing
