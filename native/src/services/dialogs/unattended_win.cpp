// Unattended answering for test runs: a background thread presses a button of every
// dialog this process shows. It only enumerates windows and posts messages.
#include <windows.h>

#include <thread>

#include "platform/launch_facts.h"
#include "services/dialogs/dialogs_win.h"
#include "services/dialogs/unattended.h"

namespace vorlix::services::dialogs {

namespace {

struct search {
  DWORD process;
  HWND found = nullptr;
};

BOOL CALLBACK find_dialog(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<search*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != s->process || !IsWindowVisible(hwnd)) return TRUE;
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  if (lstrcmpW(cls, L"#32770") != 0) return TRUE;
  s->found = hwnd;
  return FALSE;
}

void answer_forever(unattended_answer answer) {
  for (;;) {
    Sleep(unattended_poll_ms);
    search s{GetCurrentProcessId()};
    EnumWindows(&find_dialog, reinterpret_cast<LPARAM>(&s));
    if (!s.found) continue;
    HWND ok = GetDlgItem(s.found, IDOK), cancel = GetDlgItem(s.found, IDCANCEL);
    const int id = unattended_button(answer, ok != nullptr, cancel != nullptr);
    if (id != 0)
      PostMessageW(s.found, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(id == IDOK ? ok : cancel));
    else
      PostMessageW(s.found, WM_CLOSE, 0, 0);
    Sleep(unattended_pause_ms);
  }
}

}  // namespace

void start_unattended_answers() {
  const std::string& value = platform::facts().test_autodlg;
  auto answer = unattended_answer_of(value.empty() ? nullptr : value.c_str());
  if (!answer) return;
  std::thread(answer_forever, *answer).detach();
}

}  // namespace vorlix::services::dialogs
