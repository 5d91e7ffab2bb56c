// The navigation policy's shell: one policy for the process, its timers as UI-thread
// thread timers, and its actions carried out with WebView2, the shell and the wire.
#include "platform/debug_log.h"
#include "platform/hresult_check.h"
#include "webviews/navigation/navigation.h"

#include <windows.h>
#include <shellapi.h>

#include <map>
#include <vector>

#include "text/text.h"
#include "webviews/navigation/nav_policy.h"
#include "windows/window_registry.h"
#include "windows/window_scripts.h"
#include "wire/link.h"

namespace vorlix::webviews::navigation {

namespace {

// The pointer is borrowed from the window's record, with no reference added. Null means the window
// is unknown or has no web view.
ICoreWebView2* webview_of(const std::string& window) {
  windows::window_state* state = windows::find_window(window);
  return state ? state->webview.Get() : nullptr;
}

policy& the_policy() {
  static policy p([](const std::string& w) { return webview_of(w) != nullptr; });
  return p;
}

// Thread timer id <-> the policy's token. UI thread only.
std::map<UINT_PTR, timer_token>& timer_tokens() {
  static std::map<UINT_PTR, timer_token> m;
  return m;
}
// The reverse of timer_tokens. Code that changes one map must change the other, or kill could stop
// a timer that now belongs to another token.
std::map<timer_token, UINT_PTR>& timer_ids() {
  static std::map<timer_token, UINT_PTR> m;
  return m;
}

void run(const actions& list);

// SetTimer repeats until killed, so the timer is stopped first to make it fire once. The mapping
// goes before the policy runs, because the resulting actions may start a timer that gets the same
// id. An id without a mapping is ignored: KillTimer does not remove a WM_TIMER already posted.
void CALLBACK timer_proc(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto found = timer_tokens().find(id);
  if (found == timer_tokens().end()) return;
  timer_token token = found->second;
  timer_tokens().erase(found);
  timer_ids().erase(token);
  run(the_policy().timer_fired(token, GetTickCount64()));
}

void start(timer_token token, unsigned ms) {
  // With no window handle, SetTimer ignores the id passed in and returns one of its own.
  UINT_PTR id = SetTimer(nullptr, 0, ms, &timer_proc);
  if (!id) return;
  // A thread timer id can come back once its timer is gone; never let two tokens share it.
  if (auto old = timer_tokens().find(id); old != timer_tokens().end()) timer_ids().erase(old->second);
  timer_tokens()[id] = token;
  timer_ids()[token] = id;
}

void kill(timer_token token) {
  auto found = timer_ids().find(token);
  if (found == timer_ids().end()) return;
  KillTimer(nullptr, found->second);
  // The id is read through found, so that entry is erased last.
  timer_tokens().erase(found->second);
  timer_ids().erase(found);
}

void run(const actions& list) {
  for (const action& a : list) {
    switch (a.kind) {
      case action::send:
        wire::send_line(a.text);
        break;
      case action::start_timer:
        start(a.timer, a.ms);
        break;
      case action::kill_timer:
        kill(a.timer);
        break;
      case action::navigate:
        if (ICoreWebView2* w = webview_of(a.window)) {
          // A failure is only logged here: no start follows it, so the policy's watchdog issues
          // the navigation again.
          if (HRESULT hr = w->Navigate(text::utf8_to_utf16(a.text).c_str()); FAILED(hr))
            platform::debug_line("launcher: navigating window '%s' failed (0x%08lx)\n", a.window.c_str(),
                                 static_cast<unsigned long>(hr));
        }
        break;
      case action::reload:
        if (ICoreWebView2* w = webview_of(a.window)) platform::hr_ok(w->Reload(), "Reload");
        break;
      case action::open_external:
        ShellExecuteW(nullptr, L"open", text::utf8_to_utf16(a.text).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        break;
      case action::page_settled:
        // No new page is coming, so scripts waiting for one are run now.
        windows::run_pending_scripts(a.window);
        break;
    }
  }
}

}  // namespace

void run_actions(const actions& list) { run(list); }
policy& process_policy() { return the_policy(); }

void answer_question(const std::string& question_id, int verdict) {
  // Any verdict other than 1 or 2 is taken as allow.
  decision d = verdict == 1 ? decision::deny : verdict == 2 ? decision::external : decision::allow;
  run(the_policy().answer(question_id, d, GetTickCount64()));
}

void ask_external_scheme(const std::string& window_id, const std::string& url) {
  run(the_policy().ask_external_scheme(window_id, url));
}

void reload_all() {
  // These reloads go straight to the view, with no approval recorded first, unlike the policy's
  // own reload action.
  if (auto& main = windows::window_registry().main.webview) {
    platform::hr_ok(main->Reload(), "Reload");
    return;
  }
  // The copied ComPtrs keep each view alive and let the reloads run without walking the registry.
  std::vector<Microsoft::WRL::ComPtr<ICoreWebView2>> views;
  for (auto& [id, rec] : windows::window_registry().secondary)
    if (rec && rec->webview) views.push_back(rec->webview);
  for (auto& v : views) v->Reload();
}

void forget_window(const std::string& window_id) { run(the_policy().forget_window(window_id)); }

// Counts the thread timers with a live mapping, not the policy's own entries.
std::size_t live_timers() { return timer_ids().size(); }

}  // namespace vorlix::webviews::navigation
