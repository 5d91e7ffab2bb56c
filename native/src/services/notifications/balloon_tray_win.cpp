#include "services/notifications/balloon_tray_win.h"

#include <algorithm>
#include <cwchar>

#include "platform/message_ids.h"
#include "services/notifications/balloon_text.h"
#include "text/text.h"
#include "windows/application.h"
#include "windows/host_subclass_win.h"

// The tray module owns the icon where it is built in; without it the balloon keeps its
// own record of the icon it added.
#if __has_include("menus_input/tray/tray_icon.h")
#include "menus_input/tray/tray_icon.h"
#define VORLIX_BALLOON_USES_TRAY_MODULE 1
#else
#define VORLIX_BALLOON_USES_TRAY_MODULE 0
#endif

namespace vorlix::services::notifications {

namespace {

NOTIFYICONDATAW identity() {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = windows::host_window();
  d.uID = 1;
  return d;
}

template <std::size_t N>
void copy_into(wchar_t (&out)[N], const wchar_t* s) {
  std::size_t n = std::min(std::wcslen(s), N - 1);
  std::wmemcpy(out, s, n);
  out[n] = L'\0';
}

// Message, the system's default application icon and the title as tip.
void fill_default_icon(NOTIFYICONDATAW& d) {
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = platform::tray_callback_message;
  d.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  copy_into(d.szTip, cut_utf16(text::utf8_to_utf16(windows::application().title), tip_max).c_str());
}

#if !VORLIX_BALLOON_USES_TRAY_MODULE
bool icon_added = false;  // the balloon added the icon (and so removes it at the end)
#endif

}  // namespace

#if VORLIX_BALLOON_USES_TRAY_MODULE

void ensure_tray_icon() {
  namespace tray = menus_input::tray;
  if (tray::icon_present()) return;
  fill_default_icon(tray::icon_data());
  tray::show_icon();  // the tray module now knows the icon: it re-adds and removes it
}

void remove_balloon_icon() {}

#else

void ensure_tray_icon() {
  if (icon_added) return;
  NOTIFYICONDATAW d = identity();
  fill_default_icon(d);
  icon_added = Shell_NotifyIconW(NIM_ADD, &d) != FALSE;
}

void remove_balloon_icon() {
  if (!icon_added) return;
  NOTIFYICONDATAW d = identity();
  Shell_NotifyIconW(NIM_DELETE, &d);
  icon_added = false;
}

#endif

bool show_balloon_on_icon(const wchar_t* title, const wchar_t* text, DWORD info_flags) {
  // A record of its own: the info texts never stay in the icon's record, so a later
  // re-add of the icon shows no old balloon.
  NOTIFYICONDATAW d = identity();
  d.uFlags = NIF_INFO;
  copy_into(d.szInfoTitle, title);
  copy_into(d.szInfo, text);
  d.dwInfoFlags = info_flags;
  return Shell_NotifyIconW(NIM_MODIFY, &d) != FALSE;
}

}  // namespace vorlix::services::notifications
