// Message boxes with their own button labels: a CBT hook catches the box as it is
// activated and subclasses it; once the box has laid out its own buttons (a posted
// message: some systems activate the box before its layout), the labels go in and, when
// one does not fit, the buttons and the box widen. The box is the system's; only its
// buttons move.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/message_ids.h"
#include "services/dialogs/button_layout.h"
#include "services/dialogs/dialogs_win.h"
#include "text/text.h"

namespace vorlix::services::dialogs {

namespace {

struct label_record {
  std::wstring ok, cancel;
  bool done = false;
};

// The record of the box being opened; saved and restored around each box so nested
// boxes keep their own. UI thread only.
label_record* current = nullptr;

constexpr wchar_t width_property[] = L"vorlix.msgbox.width";
constexpr wchar_t proc_property[] = L"vorlix.msgbox.proc";
constexpr wchar_t labels_property[] = L"vorlix.msgbox.labels";  // a label_record copy, owned

int text_width(HWND button, HFONT font) {
  wchar_t label[256] = {};
  GetWindowTextW(button, label, 256);
  HDC dc = GetDC(button);
  if (!dc) return 0;
  HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, label, -1, &r, DT_SINGLELINE | DT_CALCRECT);
  if (before) SelectObject(dc, before);
  ReleaseDC(button, dc);
  return r.right - r.left;
}

box_rect client_rect_of(HWND box, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

void relabel(HWND box, const label_record& labels) {
  HWND first = GetDlgItem(box, IDOK);
  HWND second = GetDlgItem(box, IDCANCEL);
  if (!first) {
    first = second;
    second = nullptr;
  }
  if (!first) return;
  if (!labels.ok.empty()) SetWindowTextW(first, labels.ok.c_str());
  if (second && !labels.cancel.empty()) SetWindowTextW(second, labels.cancel.c_str());

  auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  int needed = text_width(first, font);
  if (second) needed = std::max(needed, text_width(second, font));
  needed += button_label_padding;

  RECT client{};
  GetClientRect(box, &client);
  std::optional<box_rect> second_rect;
  if (second) second_rect = client_rect_of(box, second);
  auto layout = relayout_buttons(client.right, client_rect_of(box, first), second_rect, needed);
  if (!layout) return;

  if (layout->widen_by > 0) {
    SetPropW(box, width_property, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(client.right)));
    RECT outer{};
    GetWindowRect(box, &outer);
    SetWindowPos(box, nullptr, outer.left - layout->move_left_by, outer.top,
                 outer.right - outer.left + layout->widen_by, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND buttons[2] = {first, second};
  for (std::size_t i = 0; i < layout->buttons.size(); ++i) {
    const box_rect& r = layout->buttons[i];
    SetWindowPos(buttons[i], nullptr, r.left, r.top, r.width(), r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(box, nullptr, TRUE);
}

LRESULT CALLBACK box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, proc_property));
  if (msg == platform::message_box_relayout_message) {
    // Once: the labels leave with the first relayout.
    std::unique_ptr<label_record> labels(static_cast<label_record*>(RemovePropW(hwnd, labels_property)));
    if (labels) relabel(hwnd, *labels);
    return 0;
  }
  LRESULT result = old ? CallWindowProcW(old, hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_PAINT) {
    // The widened strip repeats the one-pixel column left of the old width, so it carries
    // the box's background and button band.
    const int stored = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(hwnd, width_property)));
    RECT client{};
    GetClientRect(hwnd, &client);
    if (stored >= 1 && stored < client.right) {
      if (HDC dc = GetDC(hwnd)) {
        StretchBlt(dc, stored, 0, client.right - stored, client.bottom, dc, stored - 1, 0, 1, client.bottom,
                   SRCCOPY);
        ReleaseDC(hwnd, dc);
      }
    }
  } else if (msg == WM_NCDESTROY) {
    delete static_cast<label_record*>(RemovePropW(hwnd, labels_property));
    RemovePropW(hwnd, width_property);
    RemovePropW(hwnd, proc_property);
    if (old) SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return result;
}

HHOOK cbt_hook = nullptr;

LRESULT CALLBACK cbt_proc(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE && current && !current->done) {
    auto box = reinterpret_cast<HWND>(wp);
    wchar_t cls[16] = {};
    GetClassNameW(box, cls, 16);
    if (lstrcmpW(cls, L"#32770") == 0) {
      current->done = true;
      SetPropW(box, labels_property, new label_record(*current));
      SetPropW(box, proc_property,
               reinterpret_cast<HANDLE>(SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&box_proc))));
      PostMessageW(box, platform::message_box_relayout_message, 0, 0);
    }
  }
  return CallNextHookEx(cbt_hook, code, wp, lp);
}

}  // namespace

int message_box(HWND owner, const std::string& text, const std::string& caption, UINT type,
                const std::string& ok_label, const std::string& cancel_label) {
  const std::wstring wide_text = text::utf8_to_utf16(text), wide_caption = text::utf8_to_utf16(caption);
  if (ok_label.empty() && cancel_label.empty())
    return MessageBoxW(owner, wide_text.c_str(), wide_caption.c_str(), type);

  // Button labels are menu-safe (a lone "&" would be a mnemonic); the box's text is shown as is.
  label_record labels{text::menu_safe_utf16(ok_label, L""), text::menu_safe_utf16(cancel_label, L"")};
  label_record* saved = current;
  HHOOK saved_hook = cbt_hook;
  current = &labels;
  cbt_hook = SetWindowsHookExW(WH_CBT, &cbt_proc, nullptr, GetCurrentThreadId());
  int result = MessageBoxW(owner, wide_text.c_str(), wide_caption.c_str(), type);
  if (cbt_hook) UnhookWindowsHookEx(cbt_hook);
  cbt_hook = saved_hook;
  current = saved;
  return result;
}

}  // namespace vorlix::services::dialogs
