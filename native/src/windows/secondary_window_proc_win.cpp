/*
 * Runs the life of a secondary window: creates it around a record, handles its messages and takes
 * the record apart when the window is destroyed. Message hooks run before the built-in handling
 * and can end it by returning true. The handlers look the record up through the registry by window
 * id, so they must cope with finding none. Destruction goes through teardown, which takes the
 * record out of the registry and frees it.
 */
#include "windows/secondary_window_proc.h"

#include <memory>
#include <string>

#include "platform/debug_log.h"
#include "windows/window_procs.h"
#include "windows/window_registry.h"
#include "windows/hooks.h"
#include "platform/window_class.h"
#include "wire/link.h"

namespace vorlix::windows {

namespace {

window_record* record_of(HWND hwnd) {
  std::string id = window_id_of(hwnd);
  return id.empty() ? nullptr : find_window_record(id);
}

// Ends the record's life. It does nothing when the window has no id or the registry no longer
// holds it.
void teardown(HWND hwnd) {
  std::string id = window_id_of(hwnd);
  if (id.empty()) return;
  auto& registry = window_registry();
  auto found = registry.find(id);
  if (found == registry.end()) return;

  window_record& rec = *found->second;
  platform::unbind_window(hwnd);  // the record goes away; WM_NCDESTROY must not find it
  // An attached menu goes with the window; a detached one with the record.
  if (rec.menu_bar && rec.menu_bar.get() == GetMenu(hwnd)) rec.menu_bar.release();

  // Out of the registry before the event, so a query answered later no longer lists it;
  // then the features forget what they kept under the id.
  std::unique_ptr<window_record> owned = std::move(found->second);
  // The record lives on in `owned` until the end of this function, so `rec` and the controller
  // stay valid although the entry is gone.
  registry.erase(found);
  run_window_closed(hwnd, id);
  wire::send_line("WINCLOSED " + id);

  // Close comes before the references are dropped, so the web view is shut down explicitly rather
  // than by the last release.
  if (owned->controller) owned->controller->Close();
  owned->controller.Reset();
  owned->webview.Reset();
}

}  // namespace

LRESULT window_record::on_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT hooked = 0;
  // WM_DESTROY bypasses the hooks, because one that returned true would skip teardown and leave
  // the record in the registry.
  if (msg != WM_DESTROY && run_message_hooks(scope::secondary, hwnd, msg, wp, lp, hooked)) return hooked;
  switch (msg) {
    case WM_DESTROY:
      // teardown frees the record bound to this window, so nothing after it may touch a member.
      teardown(hwnd);
      return 0;
    case WM_SIZE: {
      window_record* rec = record_of(hwnd);
      // The controller may not be there yet when a size message arrives; then there is nothing to
      // resize.
      if (rec && rec->controller) {
        RECT r{};
        GetClientRect(hwnd, &r);
        if (HRESULT hr = rec->controller->put_Bounds(r); FAILED(hr))
          platform::debug_line("launcher: put_Bounds failed (0x%08lx)\n", static_cast<unsigned long>(hr));
      }
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    case WM_SETFOCUS: {
      window_record* rec = record_of(hwnd);
      // Passes keyboard focus on to the web content, since the frame window itself has nothing to
      // type into.
      if (rec && rec->controller) rec->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    case WM_CLOSE:
      // DestroyWindow sends WM_DESTROY before it returns, so teardown has run by then.
      DestroyWindow(hwnd);
      return 0;
    case WM_GETMINMAXINFO: {
      // The defaults go in first, so that the record's minimum size is applied on top of them.
      LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
      if (window_record* rec = record_of(hwnd)) apply_minimum_size(hwnd, lp, rec->min_width, rec->min_height);
      return result;
    }
    case WM_NCCALCSIZE: {
      window_record* rec = record_of(hwnd);
      // With wp set, returning 0 keeps the proposed window rectangle as the client area, which
      // removes the frame.
      if (wp && rec && rec->frameless) return 0;  // the client area covers the whole window
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    case WM_DPICHANGED:
      rescale_for_dpi(hwnd, wp, false, [&]() -> LRESULT {
        // lp holds the rectangle Windows suggests for the new DPI; the callback moves the window
        // there without changing its z-order or activation.
        if (auto* r = reinterpret_cast<const RECT*>(lp)) {
          SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
      });
      return 0;
    case WM_GETDPISCALEDSIZE:
      // Arrives before WM_DPICHANGED, while the old DPI can still be noted. Returning 0 leaves the
      // size to Windows' linear scaling.
      remember_dpi(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

// The record travels as the creation parameter and must outlive the window. Messages already
// arrive inside CreateWindowExW, before the caller has the handle. Returns null when creation
// fails.
HWND create_secondary_window(window_record& record, DWORD ex_style, DWORD style, const wchar_t* caption, int x,
                             int y, int width, int height, HWND owner) {
  platform::register_window_class(L"VorlixSecondary", &window_record::window_proc);
  return CreateWindowExW(ex_style, L"VorlixSecondary", caption, style, x, y, width, height, owner, nullptr,
                         GetModuleHandleW(nullptr), &record);
}

}  // namespace vorlix::windows
