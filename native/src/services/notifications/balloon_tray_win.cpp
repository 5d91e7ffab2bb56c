#include "services/notifications/balloon_tray_win.h"

#include <algorithm>
#include <cwchar>

#include "windows/application.h"
#include "platform/message_ids.h"
#include "services/notifications/balloon_text.h"
#include "text/text.h"
#include "windows/host_subclass_win.h"

namespace vorlix::services::notifications {

namespace {

NOTIFYICONDATAW identity() {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = windows::host_window();
  d.uID = 1;
  return d;
}

// The balloon added the icon (and so removes it at the end).
bool icon_added = false;

template <std::size_t N>
void copy_into(wchar_t (&out)[N], const wchar_t* s) {
  std::size_t n = std::min(std::wcslen(s), N - 1);
  std::wmemcpy(out, s, n);
  out[n] = L'\0';
}

}  // namespace

void ensure_tray_icon() {
  if (icon_added) return;
  NOTIFYICONDATAW d = identity();
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = platform::tray_callback_message;
  d.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  copy_into(d.szTip, cut_utf16(text::utf8_to_utf16(windows::application().title), tip_max).c_str());
  // Refused when the tray module's icon is already there: the balloon then uses that one.
  icon_added = Shell_NotifyIconW(NIM_ADD, &d) != FALSE;
}

void remove_balloon_icon() {
  if (!icon_added) return;
  NOTIFYICONDATAW d = identity();
  Shell_NotifyIconW(NIM_DELETE, &d);
  icon_added = false;
}

bool show_balloon_on_icon(const wchar_t* title, const wchar_t* text, DWORD info_flags) {
  NOTIFYICONDATAW d = identity();
  d.uFlags = NIF_INFO;
  copy_into(d.szInfoTitle, title);
  copy_into(d.szInfo, text);
  d.dwInfoFlags = info_flags;
  return Shell_NotifyIconW(NIM_MODIFY, &d) != FALSE;
}

}  // namespace vorlix::services::notifications
