// NewWindowHandler: a page asks for a new window. Under the "window" policy it becomes a
// hidden popup window whose web view is handed to the request; otherwise the request is
// handled here and the URL goes to the system or nowhere. Either way the backend is asked.
// PopupTitleHandler keeps a popup's caption on its document's title.
#include <windows.h>
#include <wrl/client.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "bridge/policy/policy_book.h"
#include "engine/webview_settings.h"
#include "platform/debug_log.h"
#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "text/text.h"
#include "webview/detail/backends/com_object.h"
#include "webviews/launch_facts.h"
#include "webviews/popups/popup_policy.h"
#include "webviews/popups/popup_questions.h"
#include "webviews/popups/popup_questions_win.h"
#include "webviews/popups/popups_win.h"
#include "webviews/popups/rows.h"
#include "webviews/popups/records.h"
#include "webviews/secondary/secondary_windows.h"
#include "webviews/shared_environment.h"
#include "windows/feature.h"
#include "windows/ops/menu_bar_rebuild.h"
#include "windows/secondary_window.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace vorlix::webviews::popups {

namespace {

using Microsoft::WRL::ComPtr;

struct requested_features {
  bool has_size = false, has_position = false;
  UINT32 width = 0, height = 0, left = 0, top = 0;
};

requested_features features_of(ICoreWebView2NewWindowRequestedEventArgs* args) {
  requested_features f;
  ComPtr<ICoreWebView2WindowFeatures> features;
  if (FAILED(args->get_WindowFeatures(&features)) || !features) return f;
  BOOL has = FALSE;
  if (SUCCEEDED(features->get_HasSize(&has)) && has && SUCCEEDED(features->get_Width(&f.width)) &&
      SUCCEEDED(features->get_Height(&f.height)))
    f.has_size = true;
  has = FALSE;
  if (SUCCEEDED(features->get_HasPosition(&has)) && has && SUCCEEDED(features->get_Left(&f.left)) &&
      SUCCEEDED(features->get_Top(&f.top)))
    f.has_position = true;
  return f;
}

// The popup's web view takes over the request (its settings, the user agent among them,
// are in place already); the set-up's final step completes it.
void attach(const windows::webview_context& context, ICoreWebView2NewWindowRequestedEventArgs* args) {
  if (HRESULT hr = args->put_NewWindow(context.webview); FAILED(hr))
    platform::debug_line("launcher: put_NewWindow of '%s' failed (0x%08lx)\n", context.window_id.c_str(),
                         static_cast<unsigned long>(hr));
  platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
}

// How long the opener's page waits for a popup's web view. The opener holds an
// un-navigated window until the request completes; a controller that never arrives must
// not leave it so for ever: the request then ends without a new window and the popup closes.
constexpr UINT popup_controller_limit_ms = 5000;

struct popup_wait {
  std::string id;
  HWND hwnd = nullptr;
  std::shared_ptr<secondary::popup_answer> answer;
};

std::map<UINT_PTR, popup_wait>& popup_waits() {
  static std::map<UINT_PTR, popup_wait> w;
  return w;
}

void CALLBACK popup_wait_over(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  auto found = popup_waits().find(timer);
  if (found == popup_waits().end()) return;
  popup_wait wait = std::move(found->second);
  popup_waits().erase(found);
  windows::window_state* rec = windows::find_secondary(wait.id);
  if (rec && rec->hwnd != wait.hwnd) rec = nullptr;  // gone already
  // Handed over: its controller came and the request was answered. A controller whose
  // scripts have not completed yet is not enough: the request ends here without the web
  // view, so the window would stay blank for good.
  const bool handed_over = rec && rec->controller && wait.answer->answered();
  if (handed_over || (!rec && wait.answer->answered())) return;
  platform::debug_line("launcher: popup '%s' was not given its web view within %u ms; it closes\n", wait.id.c_str(),
                       popup_controller_limit_ms);
  wait.answer->finish();
  if (rec) PostMessageW(wait.hwnd, WM_CLOSE, 0, 0);
}

}  // namespace

void end_popup_waits() {
  std::map<UINT_PTR, popup_wait> waits;
  waits.swap(popup_waits());
  for (auto& [timer, wait] : waits) {
    KillTimer(nullptr, timer);
    wait.answer->finish();
  }
}

namespace {

void bound_popup_wait(const std::string& id, HWND hwnd, std::shared_ptr<secondary::popup_answer> answer) {
  UINT_PTR timer = SetTimer(nullptr, 0, popup_controller_limit_ms, &popup_wait_over);
  if (timer) popup_waits()[timer] = popup_wait{id, hwnd, std::move(answer)};
}

std::uint64_t& popup_counter() {
  static std::uint64_t n = 0;
  return n;
}

// A hidden window of the page's size for popup P; null when it cannot be made.
HWND create_popup_window(const std::string& id, const requested_features& f) {
  const DWORD style = WS_OVERLAPPEDWINDOW;
  double scale = secondary::window_scale();
  std::optional<secondary::device_position> position;
  if (f.has_position) {
    // The features carry a window's screen position; left of or above the primary
    // screen it arrives as the unsigned form of a negative number.
    position = secondary::to_device(secondary::screens_for_placement(), static_cast<INT32>(f.left),
                                    static_cast<INT32>(f.top));
    scale = position->scale;
  }
  const logical_size size = popup_size(f.has_size, f.width, f.height);
  const int client_w = secondary::device_size(size.width, scale);
  const int client_h = secondary::device_size(size.height, scale);
  RECT outer{0, 0, client_w, client_h};
  AdjustWindowRect(&outer, style, FALSE);
  const int outer_w = outer.right - outer.left;
  const int outer_h = outer.bottom - outer.top;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (position) {
    secondary::rect64 v{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    std::tie(x, y) = secondary::clamp_to_virtual_screen(position->x, position->y, outer_w, v);
  }

  auto& registry = windows::window_registry().secondary;
  auto owned = std::make_unique<windows::window_state>();
  windows::window_state& record = *owned;
  record.show_menu_bar = true;
  registry[id] = std::move(owned);
  HWND hwnd = windows::create_secondary_window(record, 0, style, text::utf8_to_utf16(id).c_str(), x, y, outer_w,
                                               outer_h, nullptr);
  if (!hwnd) {
    registry.erase(id);
    return nullptr;
  }
  windows::webview_context context{id, hwnd, nullptr, nullptr};
  windows::run_webview_step(windows::webview_step::window_created, context);
  windows::rebuild_menu_bar(hwnd);  // the application's menu bar
  // The page's size is the client area's, menu bar or not (as WINOPEN's).
  windows::set_client_size(hwnd, client_w, client_h);
  return hwnd;
}

class NewWindowHandler final : public webview::detail::com_object<ICoreWebView2NewWindowRequestedEventHandler> {
 public:
  explicit NewWindowHandler(std::string opener) : opener_(std::move(opener)) {}

  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) override {
    if (!args) return S_OK;
    const std::string url = text::com_string_to_utf8([&](LPWSTR* out) { return args->get_Uri(out); });
    // Declared rules answer at once: a page without "popups" opens nothing, nobody is asked.
    if (auto& rules = bridge::policy::page_policy(); rules.declared(opener_)) {
      const std::string opener_url = text::com_string_to_utf8([&](LPWSTR* out) {
        return sender ? sender->get_Source(out) : E_POINTER;
      });
      if (!rules.allows(opener_, opener_url, bridge::policy::capability::popups)) {
        platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
        wire::send_line(popup_line(std::nullopt, url, "deny"));
        return S_OK;
      }
    }
    const popup_policy policy = read_policy(current_launch_facts().popups_policy);
    if (!policy.windows) {
      platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
      ask_backend(std::string(no_window), opener_, url, policy.default_answer);
      return S_OK;
    }
    const std::string id = next_popup_id(popup_counter(), [](const std::string& candidate) {
      return windows::find_secondary(candidate) != nullptr;
    });
    bridge::policy::page_policy().window_opened_by(id, opener_);  // before its scripts are chosen
    HWND hwnd = create_popup_window(id, features_of(args));
    if (!hwnd) {
      platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
      ask_backend(std::string(no_window), opener_, url, "external");
      return S_OK;
    }
    auto answer = std::make_shared<secondary::popup_answer>();
    answer->args = args;
    platform::hr_ok(args->GetDeferral(&answer->deferral), "GetDeferral");
    secondary::controller_request request;
    request.window_id = id;
    request.hwnd = hwnd;
    request.popup = answer;
    request.attach_popup = &attach;
    auto handler = secondary::make_controller_handler(std::move(request));
    const bool accepted = request_controller(id, hwnd, handler.Get());
    if (accepted) {
      handler.Reset();
      bound_popup_wait(id, hwnd, answer);
      ask_backend(id, opener_, url, "window");
      return S_OK;
    }
    // Handled before the deferral completes, which the handler's release does: the
    // runtime decides at completion and would otherwise open a browser window.
    platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
    handler.Reset();
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    ask_backend(std::string(no_window), opener_, url, "external");
    return S_OK;
  }

 private:
  std::string opener_;
};

class PopupTitleHandler final : public webview::detail::com_object<ICoreWebView2DocumentTitleChangedEventHandler> {
 public:
  explicit PopupTitleHandler(std::string window) : window_(std::move(window)) {}

  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown*) override {
    if (!sender) return S_OK;
    text::co_task_string title;
    const HRESULT hr = sender->get_DocumentTitle(title.put());
    if (FAILED(hr) || !title || !*title.get()) return S_OK;
    if (windows::window_state* rec = windows::find_secondary(window_))
      if (rec->hwnd) SetWindowTextW(rec->hwnd, title.get());
    return S_OK;
  }

 private:
  std::string window_;
};

void handle_popupr(popupr& r, wire::engine_base*) { answer_backend(r.id, r.decision); }

}  // namespace

void register_popup_handlers(const windows::webview_context& context) {
  ICoreWebView2* webview = context.webview;
  if (!webview) return;
  EventRegistrationToken token{};
  auto opener = webview::detail::make_com<NewWindowHandler>(context.window_id);
  platform::hr_ok(webview->add_NewWindowRequested(opener.Get(), &token), "add_NewWindowRequested");
  if (context.window_id.starts_with("popup")) {
    auto title = webview::detail::make_com<PopupTitleHandler>(context.window_id);
    platform::hr_ok(webview->add_DocumentTitleChanged(title.Get(), &token), "add_DocumentTitleChanged");
  }
}

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<popupr, &handle_popupr>("POPUPR");
  hooks.on_webview(windows::webview_step::page_requests, &register_popup_handlers);
}

}  // namespace vorlix::webviews::popups
