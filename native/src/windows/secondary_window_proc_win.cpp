#include "windows/secondary_window_proc.h"

#include <memory>
#include <string>

#include "engine/debug_line.h"
#include "windows/window_procs.h"
#include "windows/window_registry.h"
#include "windows/window_services.h"
#include "wire/link.h"

namespace vorlix::windows {

namespace {

window_record* record_of(HWND hwnd) {
  std::string id = window_id_of(hwnd);
  return id.empty() ? nullptr : find_window_record(id);
}

void teardown(HWND hwnd) {
  std::string id = window_id_of(hwnd);
  if (id.empty()) return;
  auto& registry = window_registry();
  auto found = registry.find(id);
  if (found == registry.end()) return;

  forget_menu_items_of(hwnd);
  window_record& rec = *found->second;
  if (rec.menu_bar && rec.menu_bar != GetMenu(hwnd)) DestroyMenu(rec.menu_bar);
  rec.menu_bar = nullptr;  // an attached menu goes with the window

  // Out of the registry before the event, so a query answered later no longer lists it.
  std::unique_ptr<window_record> owned = std::move(found->second);
  registry.erase(found);
  forget_window_state(id.c_str());
  forget_navigation_state(id.c_str());
  wire::send_line("WINCLOSED " + id);

  if (owned->controller) owned->controller->Close();
  owned->controller.Reset();
  owned->webview.Reset();
}

}  // namespace

LRESULT CALLBACK secondary_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      teardown(hwnd);
      return 0;
    case WM_MOVE:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
      move_size_step(hwnd, msg);
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_SIZE: {
      window_record* rec = record_of(hwnd);
      if (rec && rec->controller) {
        RECT r{};
        GetClientRect(hwnd, &r);
        if (HRESULT hr = rec->controller->put_Bounds(r); FAILED(hr)) engine::debug_hresult("put_Bounds", hr);
      }
      report_window_state(hwnd, -1);
      report_window_geometry(hwnd);
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    case WM_ACTIVATE:
      report_window_state(hwnd, LOWORD(wp) != WA_INACTIVE ? 1 : 0);
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_SETFOCUS: {
      window_record* rec = record_of(hwnd);
      if (rec && rec->controller) rec->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_GETMINMAXINFO: {
      LRESULT result = DefWindowProcW(hwnd, msg, wp, lp);
      if (window_record* rec = record_of(hwnd)) apply_minimum_size(hwnd, lp, rec->min_width, rec->min_height);
      return result;
    }
    case WM_NCCALCSIZE: {
      window_record* rec = record_of(hwnd);
      if (wp && rec && rec->frameless) return 0;  // the client area covers the whole window
      return DefWindowProcW(hwnd, msg, wp, lp);
    }
    case WM_COMMAND:
      if (run_menu_command(hwnd, LOWORD(wp))) return 0;
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_DPICHANGED:
      rescale_for_dpi(hwnd, wp, false, [&]() -> LRESULT {
        if (auto* r = reinterpret_cast<const RECT*>(lp)) {
          SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
      });
      return 0;
    case WM_GETDPISCALEDSIZE:
      remember_dpi(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace vorlix::windows
