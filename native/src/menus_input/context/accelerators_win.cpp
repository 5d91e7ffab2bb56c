// AccelHandler: Ctrl combinations pressed in a page fire the window's menu accelerators;
// F12 opens the developer tools in developer mode.
#include <windows.h>
#include <wrl/client.h>

#include "webview/detail/engine_options.h"
#include "menus_input/context/context_menu_win.h"
#include "menus_input/menus/menu_table.h"
#include "platform/hresult_check.h"
#include "webview/detail/backends/com_object.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace vorlix::menus_input::context {

namespace {

// GetKeyState sets the high bit while a key is down, which makes its SHORT negative. It gives the
// state as of the message this thread is handling, so it matches the key event.
bool held(int vk) { return GetKeyState(vk) < 0; }

class AccelHandler final : public webview::detail::com_object<ICoreWebView2AcceleratorKeyPressedEventHandler> {
 public:
  explicit AccelHandler(std::string window_id) : window_id_(std::move(window_id)) {}

  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) override {
    if (!args) return S_OK;
    COREWEBVIEW2_KEY_EVENT_KIND kind{};
    if (FAILED(args->get_KeyEventKind(&kind)) || kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN) return S_OK;
    UINT key = 0;
    if (FAILED(args->get_VirtualKey(&key))) return S_OK;
    if (key == VK_F12 && webview::detail::current_engine_options().developer_tools) {
      platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
      open_devtools();
      return S_OK;
    }
    if (!held(VK_CONTROL)) return S_OK;
    bool alt = held(VK_MENU), shift = held(VK_SHIFT);
    char c = 0;
    if (key >= 'A' && key <= 'Z') c = static_cast<char>(key - 'A' + 'a');
    else if (key >= '0' && key <= '9') c = static_cast<char>(key);
    else return S_OK;
    HWND hwnd = windows::resolve_window(window_id_);
    if (!hwnd) return S_OK;
    menus::item_record* r = menus::menu_items().match_accelerator(hwnd, c, alt, shift);
    if (!r) return S_OK;
    platform::hr_ok(args->put_Handled(TRUE), "put_Handled");
    if (r->enabled) wire::send_line("MENU " + r->id);
    return S_OK;
  }

 private:
  void open_devtools() {
    if (windows::window_state* state = windows::find_window(window_id_))
      if (state->webview) platform::hr_ok(state->webview->OpenDevToolsWindow(), "OpenDevToolsWindow");
  }

  std::string window_id_;
};

}  // namespace

void attach_accelerator_handler(const windows::webview_context& c) {
  if (!c.controller) return;
  auto handler = webview::detail::make_com<AccelHandler>(c.window_id.empty() ? "main" : c.window_id);
  EventRegistrationToken token{};
  platform::hr_ok(c.controller->add_AcceleratorKeyPressed(handler.Get(), &token), "add_AcceleratorKeyPressed");
}

}  // namespace vorlix::menus_input::context
