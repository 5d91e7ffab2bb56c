#include "webview/detail/win32_edge_engine.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "engine/dll_search.h"
#include "engine/dpi_awareness.h"
#include "engine/engine_utf.h"
#include "engine/title_bar_theme.h"
#include "page_scripts.h"
#include "platform/debug_log.h"
#include "platform/dpi.h"
#include "platform/hresult_check.h"
#include "platform/message_ids.h"
#include "platform/message_loop_win.h"
#include "platform/ui_queue.h"
#include "platform/window_class.h"
#include "text/script_templates.h"
#include "webview/detail/backends/com_object.h"
#include "webview/detail/backends/webview2_environment.h"
#include "webview/detail/engine_options.h"

namespace webview::detail {

namespace {

// How long start-up waits for one creation attempt before it gives up. Some failures of
// the runtime complete nothing at all; without a limit the launcher would wait, windowless,
// forever. Each new attempt starts the wait afresh: a series of slow failures still within
// the attempt budget is progress, not a hang.
constexpr UINT startup_timeout_ms = 30000;

// Looks the function up at run time and gives null where this Windows lacks it, so callers test
// the pointer. user32 is already loaded, so no reference is taken or released.
template <typename F>
F user32_export(const char* name) {
  static HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

int dpi_of(HWND window) { return vorlix::platform::dpi_of(window); }

// Outer size for a client size at the given DPI.
SIZE window_size_for(int client_width, int client_height, DWORD style, int dpi) {
  RECT r{0, 0, client_width, client_height};
  using adjust_fn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static auto adjust_for_dpi = user32_export<adjust_fn>("AdjustWindowRectExForDpi");
  // The fallback takes no DPI and measures the frame at the system's own.
  if (adjust_for_dpi) {
    adjust_for_dpi(&r, style, FALSE, 0, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRect(&r, style, FALSE);
  }
  // The frame grows outwards from the client area, so left and top turn negative. With 8-pixel
  // sides a client width of 800 spans -8 to 808, which gives 816.
  return SIZE{r.right - r.left, r.bottom - r.top};
}

error_info hresult_error(const char* call, HRESULT hr) {
  char text[64];
  // snprintf cuts a longer text to fit the 64 bytes, terminator included.
  std::snprintf(text, sizeof text, "%s failed (0x%08lx)", call, static_cast<unsigned long>(hr));
  return error_info(error_code::unspecified, text);
}

// Keeps position, stacking order and activation. SWP_FRAMECHANGED makes Windows recalculate the
// frame, which a changed style needs to take effect.
constexpr UINT size_only = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

// Present with any value, even an empty one.
bool transparent_requested() { return current_engine_options().transparent_window; }

// Completion of AddScriptToExecuteOnDocumentCreated, shared with the script's record: the
// id arrives later, and a script dropped before it did is removed when it comes.
struct script_added_state {
  bool done = false;
  bool dropped = false;
  std::wstring id;
};

class webview2_user_script_added_handler final
    : public com_object<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> {
 public:
  // The web view only for a script dropped before its id came; the runtime holds this
  // handler, the engine only the state.
  webview2_user_script_added_handler(std::shared_ptr<script_added_state> state, ICoreWebView2* webview)
      : state_(std::move(state)), webview_(webview) {}

  HRESULT STDMETHODCALLTYPE Invoke(HRESULT hr, LPCWSTR id) override {
    if (SUCCEEDED(hr) && id) state_->id = id;
    state_->done = true;
    Microsoft::WRL::ComPtr<ICoreWebView2> webview;
    webview.Swap(webview_);
    if (state_->dropped && webview && !state_->id.empty())
      vorlix::platform::hr_ok(webview->RemoveScriptToExecuteOnDocumentCreated(state_->id.c_str()),
                              "RemoveScriptToExecuteOnDocumentCreated");
    return S_OK;
  }

 private:
  std::shared_ptr<script_added_state> state_;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview_;
};

// A dispatched closure in the UI thread's queue.
struct dispatched_task final : vorlix::platform::ui_task {
  explicit dispatched_task(dispatch_fn f) : fn(std::move(f)) {}
  void run_task() override { fn(); }
  dispatch_fn fn;
};

using vorlix::platform::register_window_class;

// Afterwards the window's messages end in DefWindowProcW and no longer reach the engine object.
void stop_engine_procs(HWND w) {
  if (!w) return;
  vorlix::platform::unbind_window(w);
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
}

}  // namespace

win32_edge_engine::win32_edge_engine(bool debug) {
  ui_thread_id_ = GetCurrentThreadId();
  loader_ = vorlix::engine::load_beside_exe(L"WebView2Loader.dll");
  try {
    if (!runtime_available(loader_)) {
      throw exception(error_code::missing_dependency, "WebView2 is unavailable");
    }
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (hr == RPC_E_CHANGED_MODE) {
      throw exception(error_code::invalid_state,
                      "CoInitializeEx already called with a different concurrency model");
    }
    if (hr != S_OK && hr != S_FALSE) {
      throw exception(error_code::unspecified, "Unexpected result from CoInitializeEx");
    }
    com_initialised_ = true;
    create_windows();
    embed(widget_, debug).ensure_ok();
  } catch (...) {
    // The windows stay for the process exit that follows, but nothing of this engine
    // may run for them once it is freed.
    stop_engine_procs(widget_);
    stop_engine_procs(window_);
    stop_engine_procs(message_window_);
    vorlix::platform::forget_ui_wake(message_window_);
    release_everything();
    if (loader_) FreeLibrary(loader_);
    loader_ = nullptr;
    if (com_initialised_) CoUninitialize();
    com_initialised_ = false;
    throw;
  }
  if (init_script_added()) dispatch_size_default();
}

void win32_edge_engine::create_windows() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const bool transparent = transparent_requested();

  vorlix::engine::make_process_dpi_aware();
  HICON icon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(32512), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  register_window_class(L"webview", &main_frame::window_proc, icon);
  CreateWindowExW(transparent ? WS_EX_NOREDIRECTIONBITMAP : 0, L"webview", L"",
                  WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr,
                  instance, &main_frame_);
  if (!window_) throw exception(error_code::invalid_state, "Window is null");
  window_opened();

  register_window_class(L"webview_widget", &widget_frame::window_proc);
  CreateWindowExW(WS_EX_CONTROLPARENT | (transparent ? WS_EX_NOREDIRECTIONBITMAP : 0),
                  L"webview_widget", nullptr, WS_CHILD, 0, 0, 0, 0, window_, nullptr, instance,
                  &widget_frame_);
  if (!widget_) throw exception(error_code::invalid_state, "Widget window is null");

  register_window_class(L"webview_message", &message_frame::window_proc);
  CreateWindowExW(0, L"webview_message", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                  &message_frame_);
  if (!message_window_) throw exception(error_code::invalid_state, "Message window is null");
  vorlix::platform::set_ui_wake(message_window_, vorlix::platform::engine_wake_message);
}

noresult win32_edge_engine::embed(HWND target, bool debug) {
  std::wstring folder;
  if (!main_user_data_folder(folder)) {
    return make_error(error_code::unspecified, "SHGetFolderPathW failed");
  }

  startup_waiting_ = true;
  com_handler_ = make_com<webview2_com_handler>(
      target, [this](const std::string& message) { on_message(message); },
      [this](ICoreWebView2Controller* controller, ICoreWebView2* webview) {
        if (controller && webview && !controller_ && !webview_) {
          controller_ = controller;
          webview_ = webview;
        }
        startup_waiting_ = false;
      },
      [this, folder] {
        start_attempt_timer();
        return create_environment(loader_, folder.c_str(), options_provider(), com_handler_.Get());
      });

  com_handler_->try_create_environment();
  noresult waited = wait_for_controller();
  com_handler_->end_startup();
  if (!waited.ok()) return waited;
  if (!controller_ || !webview_) return make_error(error_code::invalid_state);

  Microsoft::WRL::ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(webview_->get_Settings(&settings)) || !settings) {
    return make_error(error_code::unspecified, "get_Settings failed");
  }
  HRESULT dev = settings->put_AreDevToolsEnabled(debug ? TRUE : FALSE);
  HRESULT status = SUCCEEDED(dev) ? settings->put_IsStatusBarEnabled(FALSE) : dev;
  if (FAILED(dev)) return make_error(error_code::unspecified, "put_AreDevToolsEnabled failed");
  if (FAILED(status)) return make_error(error_code::unspecified, "put_IsStatusBarEnabled failed");

  checked(init(vorlix::scripts::post_alias()), "init of the post alias");
  checked(init(vorlix::scripts::page_object_for(vorlix::scripts::main_post_function())), "init of the page object");
  set_init_script_added();

  RECT bounds{};
  GetClientRect(widget_, &bounds);
  vorlix::platform::hr_ok(controller_->put_Bounds(bounds), "put_Bounds");
  vorlix::platform::hr_ok(controller_->put_IsVisible(TRUE), "put_IsVisible");
  ShowWindow(widget_, SW_SHOW);
  UpdateWindow(widget_);
  vorlix::platform::hr_ok(controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), "MoveFocus");
  return {};
}

noresult win32_edge_engine::wait_for_controller() {
  noresult outcome;
  if (!vorlix::platform::run_message_loop([this] { return startup_waiting_; }))
    outcome = make_error(error_code::canceled);
  startup_waiting_ = false;
  stop_attempt_timer();
  return outcome;
}

void win32_edge_engine::start_attempt_timer() {
  if (!startup_waiting_ || !message_window_) return;
  attempt_deadline_ = GetTickCount64() + startup_timeout_ms;
  SetTimer(message_window_, vorlix::platform::startup_attempt_timer, startup_timeout_ms, nullptr);
}

void win32_edge_engine::stop_attempt_timer() {
  if (message_window_) KillTimer(message_window_, vorlix::platform::startup_attempt_timer);
  attempt_deadline_ = 0;
}

// A timer message is a hint like any other: only the attempt's own deadline ends the wait.
void win32_edge_engine::on_attempt_timer() {
  if (!attempt_deadline_ || GetTickCount64() < attempt_deadline_) return;
  stop_attempt_timer();
  startup_waiting_ = false;
}

void win32_edge_engine::release_everything() {
  if (com_handler_) {
    // The runtime may still hold the handler, so the closures that capture this engine are
    // replaced before the references are dropped.
    com_handler_->detach();
    com_handler_.Reset();
  }
  webview_.Reset();
  controller_.Reset();
}

win32_edge_engine::~win32_edge_engine() {
  release_everything();
  if (widget_) SetWindowLongPtrW(widget_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  if (window_) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  if (widget_) {
    DestroyWindow(widget_);
    widget_ = nullptr;
  }
  if (window_) {
    DestroyWindow(window_);
    window_ = nullptr;
    window_closed(true);
  }
  deplete_run_loop_event_queue();
  if (message_window_) {
    vorlix::platform::forget_ui_wake(message_window_);
    SetWindowLongPtrW(message_window_, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    DestroyWindow(message_window_);
    message_window_ = nullptr;
  }
  if (loader_) FreeLibrary(loader_);
  loader_ = nullptr;
  if (com_initialised_) CoUninitialize();
}

// Once shutdown has stopped the queue, nothing queued would run: there is nothing to wait for.
void win32_edge_engine::deplete_run_loop_event_queue() {
  if (!message_window_ || vorlix::platform::ui_tasks_stopped()) return;
  auto done = std::make_shared<bool>(false);
  if (!dispatch([done] { *done = true; }).ok()) return;
  pump_while([done] { return !*done; });
}

noresult win32_edge_engine::navigate(const std::string& url) {
  if (!webview_) return make_error(error_code::invalid_state, "no web view");
  HRESULT hr = webview_->Navigate(vorlix::engine::widen_strict(url).c_str());
  if (FAILED(hr)) return hresult_error("Navigate", hr);
  return {};
}

result<void*> win32_edge_engine::window() {
  if (window_) return static_cast<void*>(window_);
  return make_error(error_code::invalid_state);
}

result<void*> win32_edge_engine::widget() {
  if (widget_) return static_cast<void*>(widget_);
  return make_error(error_code::invalid_state);
}

result<void*> win32_edge_engine::controller() {
  // No reference is added, so the pointer is borrowed and lasts only as long as the engine's own.
  if (controller_) return static_cast<void*>(controller_.Get());
  return make_error(error_code::invalid_state);
}

noresult win32_edge_engine::run() {
  vorlix::platform::run_message_loop([] { return true; });
  return {};
}

noresult win32_edge_engine::terminate() {
  // Posts to the calling thread's queue, so it ends run only when called on the UI thread.
  PostQuitMessage(0);
  return {};
}

// Any thread: the closure joins the UI thread's one queue, the wire's closures included.
noresult win32_edge_engine::dispatch(dispatch_fn f) {
  if (!message_window_.load()) return make_error(error_code::invalid_state, "no message window");
  if (!vorlix::platform::post_ui_task(std::make_unique<dispatched_task>(std::move(f))))
    return make_error(error_code::canceled, "shutting down");
  return {};
}

noresult win32_edge_engine::set_title(const std::string& title) {
  if (window_) SetWindowTextW(window_, vorlix::engine::widen_strict(title).c_str());
  return {};
}

noresult win32_edge_engine::set_size(int width, int height, int hint) {
  if (!window_) return make_error(error_code::invalid_state);
  DWORD style = static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE));
  const int dpi = dpi_of(window_);
  size_plan plan = plan_set_size(width, height, hint, style, dpi);
  if (plan.style != style) SetWindowLongA(window_, GWL_STYLE, static_cast<LONG>(plan.style));
  if (plan.store_max) max_size_ = POINT{width, height};
  if (plan.store_min) min_size_ = POINT{width, height};
  if (plan.resize) {
    SIZE outer = window_size_for(plan.client_width, plan.client_height, plan.style, dpi);
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, size_only);
    // A size applied by anyone makes the queued default size moot.
    set_size_set(true);
  }
  if (!window_shown_) {
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetFocus(window_);
    window_shown_ = true;
  }
  return {};
}

noresult win32_edge_engine::show_html(const std::string& html) {
  if (!webview_) return make_error(error_code::invalid_state, "no web view");
  HRESULT hr = webview_->NavigateToString(vorlix::engine::widen_strict(html).c_str());
  if (FAILED(hr)) return hresult_error("NavigateToString", hr);
  return {};
}

noresult win32_edge_engine::eval(const std::string& js) {
  if (!webview_) return make_error(error_code::invalid_state, "no web view");
  // The null handler discards the script's result; the HRESULT tells only whether the call was
  // accepted.
  HRESULT hr = webview_->ExecuteScript(vorlix::engine::widen_strict(js).c_str(), nullptr);
  if (FAILED(hr)) return hresult_error("ExecuteScript", hr);
  return {};
}

user_script win32_edge_engine::add_user_script_impl(const std::string& js) {
  std::wstring code = vorlix::engine::widen_strict(js);
  auto state = std::make_shared<script_added_state>();
  if (webview_) {
    // Never waited for: this may run inside a WebView2 handler, where the runtime
    // delivers no completion until the handler returns.
    Microsoft::WRL::ComPtr<webview2_user_script_added_handler> handler =
        make_com<webview2_user_script_added_handler>(state, webview_.Get());
    if (FAILED(webview_->AddScriptToExecuteOnDocumentCreated(code.c_str(), handler.Get()))) state->done = true;
  }
  user_script::impl_ptr impl = user_script::make_impl(std::wstring(), std::move(code));
  impl->pending = state;
  return user_script(js, std::move(impl));
}

void win32_edge_engine::drop_user_scripts(std::list<user_script>& scripts) {
  if (!webview_) return;
  for (auto& script : scripts) {
    user_script::impl& impl = script.get_impl();
    auto state = std::static_pointer_cast<script_added_state>(impl.pending);
    if (state && !state->done) {
      state->dropped = true;
      continue;
    }
    const std::wstring& id = state ? state->id : impl.id;
    if (!id.empty()) vorlix::platform::hr_ok(webview_->RemoveScriptToExecuteOnDocumentCreated(id.c_str()),
                                             "RemoveScriptToExecuteOnDocumentCreated");
  }
}

void win32_edge_engine::pump_while(const std::function<bool()>& predicate) {
  vorlix::platform::run_message_loop(predicate);
}

void win32_edge_engine::resize_widget() {
  if (!widget_ || !window_) return;
  RECT r{};
  GetClientRect(GetParent(widget_), &r);
  // The move sends WM_SIZE to the widget, whose handler passes the new bounds to the browser.
  MoveWindow(widget_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void win32_edge_engine::main_frame::attach(HWND hwnd) {
  // Stored before creation finishes, so messages that arrive during it already find the handle.
  owner->window_ = hwnd;
  using get_context_fn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  using equal_fn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
  using enable_fn = BOOL(WINAPI*)(HWND);
  auto get_context = user32_export<get_context_fn>("GetWindowDpiAwarenessContext");
  auto equal = user32_export<equal_fn>("AreDpiAwarenessContextsEqual");
  // Only the first per-monitor mode needs this call; its second version scales the frame by
  // itself.
  if (get_context && equal && equal(get_context(hwnd), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {
    if (auto enable = user32_export<enable_fn>("EnableNonClientDpiScaling")) enable(hwnd);
  }
  vorlix::engine::apply_title_bar_theme(hwnd);
}

// The engine sizes its controller with the window and keeps the limits of set_size;
// everything else a top-level window does is the launcher's.
LRESULT win32_edge_engine::on_window_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      window_ = nullptr;
      vorlix::platform::unbind_window(hwnd);
      window_closed(false);
      return 0;
    case WM_SIZE:
      resize_widget();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      if (!info) return 0;
      if (max_size_.x > 0 && max_size_.y > 0) {
        info->ptMaxSize = max_size_;
        info->ptMaxTrackSize = max_size_;
      }
      if (min_size_.x > 0 && min_size_.y > 0) info->ptMinTrackSize = min_size_;
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT win32_edge_engine::on_widget_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      widget_ = nullptr;
      vorlix::platform::unbind_window(hwnd);
      return 0;
    case WM_SIZE:
      if (controller_) {
        RECT r{};
        GetClientRect(hwnd, &r);
        vorlix::platform::hr_ok(controller_->put_Bounds(r), "put_Bounds");
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT win32_edge_engine::on_message_window_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DESTROY:
      vorlix::platform::forget_ui_wake(hwnd);
      message_window_ = nullptr;
      vorlix::platform::unbind_window(hwnd);
      return 0;
    case vorlix::platform::engine_wake_message:
      vorlix::platform::run_ui_tasks();
      return 0;
    case WM_TIMER:
      if (wp == vorlix::platform::startup_attempt_timer) on_attempt_timer();
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace webview::detail
