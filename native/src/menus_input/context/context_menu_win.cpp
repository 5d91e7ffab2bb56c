#include "menus_input/context/context_menu_win.h"

#include <windows.h>
#include <wrl/client.h>

#include "menus_input/menus/menu_build.h"
#include "menus_input/menus/menu_sink_win.h"
#include "menus_input/menus/menu_tables.h"
#include "menus_input/tray/tray_icon.h"
#include "platform/hresult_check.h"
#include "webview/detail/backends/com_object.h"
#include "windows/window_registry.h"
#include "menus_input/context/suppression_flag.h"

namespace vorlix::menus_input::context {

namespace {

using Microsoft::WRL::ComPtr;

HMENU context_menu = nullptr;
bool handler_attached = false;  // the main web view has the event

class CtxHandler final : public webview::detail::com_object<ICoreWebView2ContextMenuRequestedEventHandler> {
 public:
  explicit CtxHandler(HWND window) : window_(window) {}

  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) override {
    if (!args) return S_OK;
    if (context_menu) {
      platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
      tray::show_popup_at_cursor(context_menu, "CTX", window_);
    } else if (menus_input::context::suppressed.load()) {
      platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
    }
    return S_OK;
  }

 private:
  HWND window_;  // the window of the web view this handler serves
};

}  // namespace

// A set with an empty list has the same result as a clear. The old items leave the table and the
// old popup is destroyed before anything new is built, so no entry of the old menu remains beside
// the new ones.
void set_context_menu(const wire::item_list& items, bool set) {
  menus::menu_items().remove(menus::item_kind::ctx);
  tray::destroy_popup(context_menu);
  context_menu = nullptr;
  // If CreatePopupMenu fails, context_menu stays null and requests fall back to the suppression
  // flag.
  if (set && !items.empty() && (context_menu = CreatePopupMenu())) {
    menus::win32_menu_sink sink;
    menus::build_popup(menus::menu_items(), sink, context_menu, items, menus::item_kind::ctx, nullptr);
  }
  menus::debug_dump("ctx", context_menu);
}

void apply_suppression(bool on) {
  if (handler_attached) return;
  auto& webview = windows::window_registry().main.webview;
  if (!webview) return;
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(webview->get_Settings(&settings)) && settings)
    platform::hr_ok(settings->put_AreDefaultContextMenusEnabled(on ? FALSE : TRUE), "put_AreDefaultContextMenusEnabled");
}

void attach_context_handler(const windows::webview_context& c) {
  if (!c.webview) return;
  ComPtr<ICoreWebView2_11> w11;
  if (FAILED(c.webview->QueryInterface(IID_PPV_ARGS(&w11))) || !w11) return;
  ComPtr<CtxHandler> handler = webview::detail::make_com<CtxHandler>(c.hwnd);
  EventRegistrationToken token{};
  HRESULT hr = w11->add_ContextMenuRequested(handler.Get(), &token);
  if (SUCCEEDED(hr) && c.window_id == "main") handler_attached = true;
}

}  // namespace vorlix::menus_input::context
