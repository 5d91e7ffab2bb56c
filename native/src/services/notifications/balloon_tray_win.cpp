#include "services/notifications/balloon_tray_win.h"

#include <algorithm>
#include <cwchar>

#include "menus_input/tray/tray_icon.h"
#include "platform/message_ids.h"
#include "services/notifications/balloon_text.h"
#include "text/text.h"
#include "windows/application.h"
#include "windows/host_subclass_win.h"

namespace vorlix::services::notifications {

namespace tray = menus_input::tray;

namespace {

template <std::size_t N>
void copy_into(wchar_t (&out)[N], const wchar_t* s) {
  std::size_t n = std::min(std::wcslen(s), N - 1);
  std::wmemcpy(out, s, n);
  out[n] = L'\0';
}

}  // namespace

void ensure_tray_icon() {
  if (tray::icon_present()) return;
  // Message, the system's default application icon and the title as tip; through the
  // tray's own record, so the tray re-adds the icon after a shell restart and removes it.
  NOTIFYICONDATAW& d = tray::icon_data();
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = platform::tray_callback_message;
  d.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  copy_into(d.szTip, text::cut_utf16(text::utf8_to_utf16(windows::application().title), tip_max).c_str());
  tray::show_icon();
}

bool show_balloon_on_icon(const wchar_t* title, const wchar_t* text, DWORD info_flags) {
  // A record of its own: the info texts never stay in the icon's record, so a later
  // re-add of the icon shows no old balloon.
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = windows::host_window();
  d.uID = 1;
  d.uFlags = NIF_INFO;
  copy_into(d.szInfoTitle, title);
  copy_into(d.szInfo, text);
  d.dwInfoFlags = info_flags;
  return Shell_NotifyIconW(NIM_MODIFY, &d) != FALSE;
}

}  // namespace vorlix::services::notifications
