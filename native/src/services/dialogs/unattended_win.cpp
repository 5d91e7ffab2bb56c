// Unattended answering for test runs: a background thread presses a button of every
// dialog this process shows. It only enumerates windows and posts messages (and, for a
// named answer, sets the text of a field of the dialog it is about to answer).
#include <windows.h>

#include <map>
#include <thread>
#include <vector>

#include "services/dialogs/dialogs_win.h"
#include "services/dialogs/unattended.h"
#include "text/text.h"

namespace vorlix::services::dialogs {

namespace {

// Set before any thread starts.
std::string unattended_setting;  // VORLIX_TEST_AUTODLG
std::string named_setting;       // VORLIX_TEST_AUTODLG_ANSWER

bool is_dialog_class(HWND hwnd) {
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  return lstrcmpW(cls, L"#32770") == 0;
}

// The visible dialogs of this process, the topmost first (a box a dialog opened comes
// before that dialog).
std::vector<HWND> visible_dialogs() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == GetCurrentProcessId() && IsWindowVisible(hwnd) && is_dialog_class(hwnd))
          reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void click(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void answer_forever(unattended_answer answer) {
  for (;;) {
    Sleep(unattended_poll_ms);
    std::vector<HWND> dialogs = visible_dialogs();
    if (dialogs.empty()) continue;
    HWND found = dialogs.front();
    HWND ok = GetDlgItem(found, IDOK), cancel = GetDlgItem(found, IDCANCEL);
    const int id = unattended_button(answer, ok != nullptr, cancel != nullptr);
    if (id != 0)
      click(found, id);
    else
      PostMessageW(found, WM_CLOSE, 0, 0);
    Sleep(unattended_pause_ms);
  }
}

button_set buttons_of(HWND dialog) {
  auto has = [dialog](int id) { return GetDlgItem(dialog, id) != nullptr; };
  return {has(IDOK), has(IDCANCEL), has(IDABORT), has(IDRETRY), has(IDIGNORE),
          has(IDYES), has(IDNO),    has(IDTRYAGAIN), has(IDCONTINUE)};
}

// The dialog's first visible edit control: the prompt's field, a file dialog's name box.
HWND text_field_of(HWND dialog) {
  HWND found = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND hwnd, LPARAM lp) -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(hwnd, cls, 16);
        if (lstrcmpiW(cls, L"Edit") != 0 || !IsWindowVisible(hwnd)) return TRUE;
        *reinterpret_cast<HWND*>(lp) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// One step for one dialog. A text goes into a field only where there is one; a box
// without one (the file dialog's "replace?" question) just takes the affirmative button.
void act(HWND dialog, unattended_step step, const named_answer& answer) {
  const std::wstring text = answer.texts.empty()
                                ? std::wstring()
                                : text::utf8_to_utf16(field_text(answer, GetPropW(dialog, prompt_property) == nullptr));
  if (step == unattended_step::answer && !text.empty())
    if (HWND field = text_field_of(dialog)) {
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 2000,
                          &ignored);
    }
  const std::optional<int> press = press_for(step, answer.affirmative, buttons_of(dialog));
  if (!press) return;
  if (*press != 0)
    click(dialog, *press);
  else
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

void answer_named_forever(named_answer answer) {
  std::map<HWND, int> acted;  // per dialog window: how often it was answered
  for (;;) {
    Sleep(unattended_poll_ms);
    for (auto it = acted.begin(); it != acted.end();) it = IsWindow(it->first) ? std::next(it) : acted.erase(it);
    // A dialog under a box of its own is disabled until that box is answered.
    for (HWND dialog : visible_dialogs()) {
      if (!IsWindowEnabled(dialog)) continue;
      const unattended_step step = step_for(acted[dialog]);
      if (step == unattended_step::leave) continue;
      ++acted[dialog];
      act(dialog, step, answer);
      Sleep(unattended_pause_ms);
      break;
    }
  }
}

}  // namespace

void set_unattended_setting(std::string value, std::string named_answer) {
  unattended_setting = std::move(value);
  named_setting = std::move(named_answer);
}

void start_unattended_answers() {
  if (auto named = named_answer_of(named_setting)) {
    std::thread(answer_named_forever, std::move(*named)).detach();
    return;
  }
  const std::string& value = unattended_setting;
  auto answer = unattended_answer_of(value.empty() ? nullptr : value.c_str());
  if (!answer) return;
  std::thread(answer_forever, *answer).detach();
}

}  // namespace vorlix::services::dialogs
