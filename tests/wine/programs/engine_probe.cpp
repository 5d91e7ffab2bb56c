// Runs the engine in this process against the stand-in and prints what it observes, one
// "name value" line per fact. The scenario is the first argument.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/launch.h"
#include "core/launch_config.h"
#include "webview/api.h"
#include "webview/detail/win32_edge_engine.h"
#include "windows/app_icon.h"

namespace {

using webview::detail::win32_edge_engine;

// Values are widened with their sign kept, so a failed HRESULT prints as a negative decimal:
// E_POINTER (0x80004003) comes out as -2147467261.
void fact(const char* name, long long value) { std::printf("%s %lld\n", name, value); }

// Removes the quit it finds, so a second call returns false unless another quit was posted in
// between.
bool quit_pending() {
  MSG msg;
  return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

void noop_binding(const char*, const char*, void*) {}

int lifecycle() {
  webview::webview_t w = nullptr;
  fact("create", webview::webview_create(false, &w));
  if (!w) return 1;
  // The cast holds only while the handle points at this exact engine type; it is needed for
  // dispatch further down.
  auto* engine = static_cast<win32_edge_engine*>(w);
  HWND window = static_cast<HWND>(webview::webview_get_native_handle(w, 0));
  fact("window", window != nullptr);
  fact("widget", webview::webview_get_native_handle(w, 1) != nullptr);
  fact("controller", webview::webview_get_native_handle(w, 2) != nullptr);
  fact("kind3", webview::webview_get_native_handle(w, 3) != nullptr);
  fact("null_engine", webview::webview_set_title(nullptr, "x"));
  fact("bind", webview::webview_bind(w, "f", &noop_binding, nullptr));
  fact("bind_again", webview::webview_bind(w, "f", &noop_binding, nullptr));
  // Has to be read before the first webview_set_size call, which is what the later shown_after_min
  // is compared with.
  fact("shown_before_size", IsWindowVisible(window));

  // A limit hint stores the limit, does not resize, and still shows the window.
  RECT before{};
  GetWindowRect(window, &before);
  fact("set_min", webview::webview_set_size(w, 300, 200, webview::WEBVIEW_HINT_MIN));
  RECT after{};
  GetWindowRect(window, &after);
  fact("min_resized", before.right - before.left != after.right - after.left);
  fact("shown_after_min", IsWindowVisible(window));
  // The struct starts zeroed and the message goes straight to the window procedure, so a limit
  // nobody filled in prints as 0.
  MINMAXINFO info{};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  fact("min_track_x", info.ptMinTrackSize.x);
  fact("min_track_y", info.ptMinTrackSize.y);

  webview::webview_set_size(w, 640, 480, webview::WEBVIEW_HINT_FIXED);
  RECT client{};
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  GetClientRect(window, &client);
  fact("fixed_client_w", client.right);
  fact("fixed_client_h", client.bottom);
  LONG style = GetWindowLongW(window, GWL_STYLE);
  fact("fixed_thick_frame", (style & WS_THICKFRAME) != 0);
  // The last size asked for: client_w and client_h, read after the queue is drained, show whether
  // 700 x 500 survived.
  webview::webview_set_size(w, 700, 500, webview::WEBVIEW_HINT_NONE);
  fact("none_thick_frame", (GetWindowLongW(window, GWL_STYLE) & WS_THICKFRAME) != 0);

  // The default-size closure must not undo a size applied first.
  MSG msg;
  // Ends as soon as the queue is empty, without waiting for further messages.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  GetClientRect(window, &client);
  fact("client_w", client.right);
  fact("client_h", client.bottom);

  // Closing the window ends the loop once; destroying the engine posts no second quit.
  PostMessageW(window, WM_CLOSE, 0, 0);
  fact("run", webview::webview_run(w));
  fact("window_after_close", IsWindow(window));
  int ran = 0;
  (void)engine->dispatch([&ran] { ++ran; });
  webview::webview_destroy(w);
  fact("closure_ran_before_free", ran);
  fact("second_quit", quit_pending());
  return 0;
}

// No size is ever set here, so the visibility and client size printed are the engine's own doing.
int default_size() {
  webview::webview_t w = nullptr;
  fact("create", webview::webview_create(false, &w));
  if (!w) return 1;
  HWND window = static_cast<HWND>(webview::webview_get_native_handle(w, 0));
  MSG msg;
  // Pumps for the whole second even if the window shows earlier; the short sleep keeps the loop
  // from spinning.
  ULONGLONG end = GetTickCount64() + 1000;
  while (GetTickCount64() < end) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
  RECT client{};
  GetClientRect(window, &client);
  fact("shown", IsWindowVisible(window));
  fact("client_w", client.right);
  fact("client_h", client.bottom);
  LONG ex = GetWindowLongW(window, GWL_EXSTYLE);
  fact("no_redirection", (ex & WS_EX_NOREDIRECTIONBITMAP) != 0);
  webview::webview_destroy(w);
  return 0;
}

// A quit that arrives while a script addition waits is kept for the main loop.
int quit_during_init() {
  webview::webview_t w = nullptr;
  fact("create", webview::webview_create(false, &w));
  if (!w) return 1;
  // Posted first, so the quit is already waiting whenever webview_init looks at the queue.
  // quit_kept is 1 only if a quit is still there afterwards.
  PostQuitMessage(0);
  fact("init", webview::webview_init(w, "window.late = 1;"));
  fact("quit_kept", quit_pending());
  webview::webview_destroy(w);
  return 0;
}

int load_icon(const wchar_t* path) {
  // A length of -1 makes the count include the terminating null, which pop_back then drops:
  // "a.ico" converts to 6 bytes and ends up as 5.
  std::string utf8(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.pop_back();
  HICON icon = vorlix::windows::load_app_icon(utf8);
  fact("icon", icon != nullptr);
  ICONINFO info{};
  // A null icon short-circuits to 0; fIcon tells an icon from a cursor, which shares the handle
  // type.
  fact("is_icon", icon && GetIconInfo(icon, &info) && info.fIcon);
  return 0;
}

// Once the runtime refuses the calls (here: the controller closed), they report errors.
int closed_controller() {
  webview::webview_t w = nullptr;
  fact("create", webview::webview_create(false, &w));
  if (!w) return 1;
  // These two calls run while the controller is open, as the baseline for the same calls after
  // Close.
  fact("navigate_open", webview::webview_navigate(w, "https://a.example/"));
  fact("eval_open", webview::webview_eval(w, "1"));
  auto* controller = static_cast<ICoreWebView2Controller*>(webview::webview_get_native_handle(w, 2));
  fact("close", controller ? controller->Close() : E_POINTER);
  // From here only success or failure is printed, so the facts do not depend on which error code
  // comes back.
  fact("navigate_closed", webview::webview_navigate(w, "https://b.example/") != 0);
  fact("eval_closed", webview::webview_eval(w, "2") != 0);
  fact("html_closed", webview::webview_set_html(w, "<p>x</p>") != 0);
  webview::webview_destroy(w);
  return 0;
}

// The quit is queued before any engine exists, so startup itself meets it. The return code is 0
// either way; the outcome is in the two facts.
int quit_during_startup() {
  PostQuitMessage(0);
  webview::webview_t w = nullptr;
  fact("create", webview::webview_create(false, &w));
  fact("engine", w != nullptr);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Configured from the environment the way the launcher is.
  vorlix::core::configure(vorlix::core::config());
  std::wstring scenario = argc > 1 ? argv[1] : L"";
  // Stays 2 for an unknown scenario or an icon run without a path; 1 means that a scenario got no
  // engine.
  int rc = 2;
  if (scenario == L"lifecycle") rc = lifecycle();
  if (scenario == L"default_size") rc = default_size();
  if (scenario == L"quit_during_startup") rc = quit_during_startup();
  if (scenario == L"quit_during_init") rc = quit_during_init();
  if (scenario == L"closed_controller") rc = closed_controller();
  if (scenario == L"icon" && argc > 2) rc = load_icon(argv[2]);
  std::fflush(stdout);
  return rc;
}
