#include "platform/dpi.h"
#include "windows/queries/get_win.h"

#include <windows.h>

#include <shellapi.h>

#include "text/text.h"
#include "windows/host_subclass_win.h"
#include "windows/ops/window_op_state.h"
#include "windows/queries/clipboard_answer.h"
#include "windows/queries/clipboard_read_win.h"
#include "windows/queries/menu_and_tray_sources.h"
#include "windows/queries/query_answers.h"
#include "windows/queries/query_parse.h"
#include "windows/state/screens_win.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace vorlix::windows {

namespace {

menu_item_finder item_finder = nullptr;  // UI thread
tray_presence tray_shown = nullptr;

std::string windows_answer() {
  std::vector<std::string> ids;
  for (const auto& [id, rec] : window_registry().secondary) ids.push_back(id);
  return window_list_json(window_registry().main.hwnd != nullptr, ids);
}

std::string window_state_answer(const std::string& id) {
  HWND hwnd = resolve_window(id);
  RECT r{}, c{};
  if (!hwnd || !GetWindowRect(hwnd, &r) || !GetClientRect(hwnd, &c)) return "null";
  const bool is_main = hwnd == window_registry().main.hwnd;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const LONG_PTR ex_style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);

  window_query_facts f;
  f.window = rect_of(r);
  f.client_width = c.right - c.left;
  f.client_height = c.bottom - c.top;
  f.window_scale = window_scale(hwnd);
  HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) f.monitor = rect_of(info.rcMonitor);
  f.monitor_scale = platform::monitor_scale(monitor);
  screen_list screens = current_screens();
  if (!screens.empty()) {
    f.screen_index = screen_index_of(screens, monitor).value_or(0);  // a removed monitor: the first
    f.on_screen = &screens[f.screen_index];
  }
  f.fullscreen = is_main && window_registry().main.fullscreen;
  f.minimized = IsIconic(hwnd) != FALSE;
  f.visible = IsWindowVisible(hwnd) != FALSE;
  f.focused = GetForegroundWindow() == hwnd;
  f.always_on_top = (ex_style & WS_EX_TOPMOST) != 0;
  f.resizable = (style & WS_THICKFRAME) != 0;
  f.click_through = is_main && window_registry().main.click_through;
  f.level = is_main ? window_registry().main.level : "normal";
  f.frame = is_main ? !(window_registry().main.frameless || window_registry().main.square_corners) : (style & WS_CAPTION) == WS_CAPTION;
  f.system_menu = (style & WS_SYSMENU) != 0;
  f.minimize_box = (style & WS_MINIMIZEBOX) != 0;
  f.maximize_box = (style & WS_MAXIMIZEBOX) != 0;
  f.square_corners = is_main && window_registry().main.square_corners;
  return window_query_json(f);
}

std::string mouse(const std::string& id) {
  HWND hwnd = resolve_window(id);
  // An id that names no window falls back to the host window, so the pointer position is still
  // answered.
  if (!hwnd) hwnd = host_window();
  POINT p{};
  GetCursorPos(&p);
  // Starts as the screen position, so with no window at all the client position equals it and the
  // client size is 0 by 0.
  POINT q = p;
  RECT c{};
  if (hwnd) {
    ScreenToClient(hwnd, &q);
    GetClientRect(hwnd, &c);
  }
  mouse_facts f;
  f.x = p.x;
  f.y = p.y;
  f.client_x = q.x;
  f.client_y = q.y;
  f.client_width = c.right - c.left;
  f.client_height = c.bottom - c.top;
  f.window_scale = window_scale(hwnd);
  screen_list screens = current_screens();
  // A pointer outside the known screens leaves the screen fields at their defaults.
  if (auto index = screen_at_device_point(screens, p)) {
    f.screen_index = *index;
    f.on_screen = &screens[*index];
  }
  return mouse_json(f);
}

std::string foreground_screen() {
  HWND fg = GetForegroundWindow();
  HMONITOR monitor = nullptr;
  if (fg) {
    monitor = MonitorFromWindow(fg, MONITOR_DEFAULTTONEAREST);
  } else {
    // There may be no foreground window, for example while focus moves between windows; the
    // pointer's monitor then stands in.
    POINT p{};
    GetCursorPos(&p);
    monitor = MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST);
  }
  screen_list screens = current_screens();
  return fgscreen_json(screen_index_of(screens, monitor), screens.empty());
}

std::string idle() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  if (!GetLastInputInfo(&info)) return "null";
  // Both values are 32-bit millisecond counts from the same clock, which wraps after about 49.7
  // days, so they are passed on raw rather than compared here.
  return idle_json(GetTickCount(), info.dwTime);
}

std::string battery() {
  SYSTEM_POWER_STATUS s{};
  if (!GetSystemPowerStatus(&s)) return "null";
  return battery_json({s.ACLineStatus, s.BatteryFlag, s.BatteryLifePercent, s.BatteryLifeTime});
}

std::string frontmost() {
  HWND fg = GetForegroundWindow();
  if (!fg) return "null";
  DWORD pid = 0;
  GetWindowThreadProcessId(fg, &pid);
  std::optional<std::string> name;
  // This limited right is enough to ask for the image path and is granted for many processes that
  // refuse fuller access. If opening fails, the name stays empty and the pid is still answered.
  if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
    wchar_t path[260] = {};
    DWORD length = 260;
    // Going in, length is the buffer's capacity; coming out, it is the number of characters
    // without the NUL, which is why the view is built from it.
    if (QueryFullProcessImageNameW(process, 0, path, &length)) {
      name = process_name_of(text::utf16_to_utf8(std::wstring_view(path, length)));
    }
    CloseHandle(process);
  }
  return frontmost_json(name, pid);
}

std::string tray_position() {
  if (!tray_icon_present()) return "null";
  NOTIFYICONIDENTIFIER id{};
  id.cbSize = sizeof id;
  id.hWnd = host_window();
  // Window and number together identify the icon, so both must match the values it was added with.
  id.uID = 1;
  RECT r{};
  if (FAILED(Shell_NotifyIconGetRect(&id, &r))) return "null";
  screen_list screens = current_screens();
  // The icon's top left corner decides which screen it is on; if none holds that point, the answer
  // is built without a screen.
  auto index = screen_at_device_point(screens, POINT{r.left, r.top});
  return traypos_json(rect_of(r), index ? &screens[*index] : nullptr);
}

std::string menu_item(const query& q) {
  if (!item_finder) return "null";  // no menus yet
  // The window is resolved only when the query asks for filtering; a null filter otherwise goes to
  // the finder.
  HWND filter = q.item_filtered ? resolve_window(q.window) : nullptr;
  return menu_item_json(item_finder(q.item, filter));
}

}  // namespace

void set_menu_item_finder(menu_item_finder fn) { item_finder = fn; }
void set_tray_presence(tray_presence fn) { tray_shown = fn; }
// False until a presence function is installed, so callers need no null check of their own.
bool tray_icon_present() { return tray_shown && tray_shown(); }

std::string answer_query(const std::string& text) {
  const query q = parse_query(text);
  switch (q.kind) {
    case query_kind::windows:
      return windows_answer();
    case query_kind::window_state:
      return window_state_answer(q.window);
    case query_kind::clipboard:
      return read_clipboard_answer();
    case query_kind::clipboard_count:
      return clipboard_count_json(GetClipboardSequenceNumber());
    case query_kind::mouse:
      return mouse(q.window);
    case query_kind::screens:
      return screens_answer();
    case query_kind::fgscreen:
      return foreground_screen();
    case query_kind::idle:
      return idle();
    case query_kind::battery:
      return battery();
    case query_kind::frontmost:
      return frontmost();
    case query_kind::traypos:
      return tray_position();
    case query_kind::menu_item:
      return menu_item(q);
    case query_kind::unknown:
      break;
  }
  return "null";
}

void run_get(const std::string& request_id, const std::string& query_text) {
  wire::send_got(request_id, answer_query(query_text));
}

}  // namespace vorlix::windows
