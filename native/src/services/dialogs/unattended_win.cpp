// Unattended answering for test runs: a background thread presses a button of every
// dialog this process shows. It only enumerates windows and posts messages.
#include <windows.h>

#include <thread>

#include "services/dialogs/dialogs_win.h"
#include "services/dialogs/unattended.h"

namespace vorlix::services::dialogs {

namespace {

std::string unattended_setting;  // VORLIX_TEST_AUTODLG, set before any thread starts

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

void set_unattended_setting(std::string value) { unattended_setting = std::move(value); }

void start_unattended_answers() {
  const std::string& value = unattended_setting;
  auto answer = unattended_answer_of(value.empty() ? nullptr : value.c_str());
  if (!answer) return;
  std::thread(answer_forever, *answer).detach();
}

}  // namespace vorlix::services::dialogs
