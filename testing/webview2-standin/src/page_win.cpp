// The placeholder drawn where the page would be, so a screenshot shows the web view's
// place, URL and title.
#include "objects.h"
#include "pending_creation.h"
#include "real/real_page_win.h"

namespace vorlix::standin {

namespace {

// The window stores the record's id, not a pointer, so a value that matches no record gives
// nullptr. It is 0 until adopt_page_window runs, which covers the messages sent during creation.
webview_record* record_of(HWND w) {
  int id = static_cast<int>(GetWindowLongPtrW(w, GWLP_USERDATA));
  auto& all = webviews();
  return id >= 1 && static_cast<std::size_t>(id) <= all.size() ? all[id - 1].get() : nullptr;
}

void paint(HWND w, webview_record& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  RECT rc;
  GetClientRect(w, &rc);
  if (r.real && r.real->paint(dc, rc)) {  // the real page's last frame
    EndPaint(w, &ps);
    return;
  }
  COREWEBVIEW2_COLOR c = r.background;
  // A fully transparent background has no colour of its own to show, so it is drawn as a grey
  // hatch; any other alpha is painted opaque.
  HBRUSH fill = c.A == 0 ? CreateHatchBrush(HS_DIAGCROSS, RGB(200, 200, 200))
                         : CreateSolidBrush(RGB(c.R, c.G, c.B));
  FillRect(dc, &rc, fill);
  DeleteObject(fill);
  SetBkMode(dc, TRANSPARENT);
  // Weighted brightness from 0 to 255 picks readable text: pure blue gives 255 / 10 = 25 and light
  // text, yellow gives 2295 / 10 = 229 and dark text.
  int luma = c.A == 0 ? 255 : (c.R * 3 + c.G * 6 + c.B) / 10;
  SetTextColor(dc, luma < 128 ? RGB(240, 240, 240) : RGB(30, 30, 30));
  std::wstring text = L"WebView2 stand-in #" + std::to_wstring(r.id) + L"\ntitle: " + r.title + L"\nurl: " + r.url;
  RECT box = rc;
  InflateRect(&box, -12, -12);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
  EndPaint(w, &ps);
}

LRESULT CALLBACK page_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  webview_record* r = record_of(w);
  switch (msg) {
    // Claims the erase as done; paint covers the whole client area, so erasing first would only
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      if (r) {
        paint(w, *r);
        return 0;
      }
      break;
    case WM_MOUSEACTIVATE: SetFocus(w); return MA_ACTIVATE;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // key_from_page gets the key first, and the real page sees it only if it was not taken
      // there.
      if (r && key_from_page(*r, msg, wp, lp)) return 0;
      if (r && r->real && r->real->input(w, msg, wp, lp)) return 0;
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_CHAR:
      if (r && r->real && r->real->input(w, msg, wp, lp)) return 0;
      break;
    case WM_NCDESTROY:
      abort_pending(w);  // a controller on its way: its completion runs now, with E_ABORT
      // Destroyed with its host window: forget the handle.
      if (r && r->page == w) r->page = nullptr;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (r) focus_from_page(*r, msg == WM_SETFOCUS);
      return 0;
    default: break;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

const wchar_t* const page_class = L"VorlixStandinPage";

HMODULE self_module() {
  HMODULE self = nullptr;
  // Finds the module by an address inside it. The reference count stays unchanged, so the lookup
  // does not keep the DLL loaded.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&page_proc), &self);
  return self;
}

}  // namespace

HWND create_page_window(HWND parent) {
  const wchar_t* cls = page_class;
  HMODULE self = self_module();
  WNDCLASSW wc{};
  wc.lpfnWndProc = page_proc;
  wc.hInstance = self;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = cls;
  // Repeated calls fail harmlessly here because the class already exists. The window starts hidden
  // and with zero size.
  RegisterClassW(&wc);
  return CreateWindowExW(0, cls, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr, self, nullptr);
}

void adopt_page_window(webview_record& r, HWND page) {
  r.page = page;
  if (page) SetWindowLongPtrW(page, GWLP_USERDATA, r.id);
}

// Runs when the module's code is about to go away: each window is switched to DefWindowProcW
// before it is destroyed, so page_proc sees none of the messages of that destruction.
void release_page_windows() {
  for (auto& r : webviews()) {
    HWND w = r->page;
    if (!w || !IsWindow(w)) continue;
    // Its web view is gone; a window of another thread stays, inert.
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    // DestroyWindow works only on the thread that created the window.
    if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) DestroyWindow(w);
    r->page = nullptr;
  }
  // Comes last, since a class cannot be unregistered while one of its windows exists.
  UnregisterClassW(page_class, self_module());
}

void repaint(webview_record& r) {
  if (r.page) InvalidateRect(r.page, nullptr, FALSE);
}

}  // namespace vorlix::standin
