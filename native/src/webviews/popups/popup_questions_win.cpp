// The popup questions' shell: one table for the process, its timers as UI-thread thread
// timers, and its steps carried out with windows, the shell and the wire.
#include "webviews/popups/popup_questions_win.h"

#include <windows.h>
#include <shellapi.h>

#include <map>

#include "text/text.h"
#include "webviews/popups/popup_questions.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace vorlix::webviews::popups {

namespace {

questions& table() {
  static questions q;
  return q;
}

// Thread timer id <-> the table's token. UI thread only.
std::map<UINT_PTR, timer_token>& tokens() {
  static std::map<UINT_PTR, timer_token> m;
  return m;
}
std::map<timer_token, UINT_PTR>& timer_ids() {
  static std::map<timer_token, UINT_PTR> m;
  return m;
}

void run(const steps& list);

void CALLBACK timer_proc(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto found = tokens().find(id);
  if (found == tokens().end()) return;
  const timer_token token = found->second;
  tokens().erase(found);
  timer_ids().erase(token);
  run(table().timer_fired(token));
}

void start(timer_token token, unsigned ms) {
  const UINT_PTR id = SetTimer(nullptr, 0, ms, &timer_proc);
  if (!id) return;
  // A thread timer id can come back once its timer is gone; never let two tokens share it.
  if (auto old = tokens().find(id); old != tokens().end()) timer_ids().erase(old->second);
  tokens()[id] = token;
  timer_ids()[token] = id;
}

void kill(timer_token token) {
  auto found = timer_ids().find(token);
  if (found == timer_ids().end()) return;
  KillTimer(nullptr, found->second);
  tokens().erase(found->second);
  timer_ids().erase(found);
}

HWND popup_window(const std::string& id) {
  windows::window_state* rec = windows::find_secondary(id);
  return rec ? rec->hwnd : nullptr;
}

void run(const steps& list) {
  for (const step& s : list) {
    switch (s.kind) {
      case step::send:
        wire::send_line(s.text);
        break;
      case step::start_timer:
        start(s.timer, s.ms);
        break;
      case step::kill_timer:
        kill(s.timer);
        break;
      case step::show_window:
        if (HWND hwnd = popup_window(s.window)) {
          ShowWindow(hwnd, SW_SHOW);
          SetForegroundWindow(hwnd);
        }
        break;
      case step::close_window:
        if (HWND hwnd = popup_window(s.window)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
      case step::open_external:
        ShellExecuteW(nullptr, L"open", text::utf8_to_utf16(s.text).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        break;
    }
  }
}

}  // namespace

void ask_backend(const std::string& target, const std::string& opener, const std::string& url,
                 const std::string& default_answer) {
  run(table().ask(target, opener, url, default_answer));
}

void answer_backend(const std::string& question_id, std::string_view answer) {
  run(table().answer(question_id, answer));
}

}  // namespace vorlix::webviews::popups
