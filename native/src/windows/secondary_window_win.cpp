#include "windows/secondary_window.h"

#include <memory>
#include <string>

#include "platform/window_class.h"
#include "windows/hooks.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace vorlix::windows {

void tear_down_secondary(HWND hwnd) {
  std::string id = window_id_of(hwnd);
  if (id.empty()) return;
  auto& secondary = window_registry().secondary;
  auto found = secondary.find(id);
  if (found == secondary.end()) return;

  window_state& state = *found->second;
  platform::unbind_window(hwnd);  // the state goes away; WM_NCDESTROY must not find it
  // An attached menu goes with the window; a detached one with the state.
  if (state.menu_bar && state.menu_bar.get() == GetMenu(hwnd)) state.menu_bar.release();

  // Out of the registry before the event, so a query answered later no longer lists it;
  // then the features forget what they kept under the id.
  std::unique_ptr<window_state> owned = std::move(found->second);
  secondary.erase(found);
  run_window_closed(hwnd, id);
  wire::send_line("WINCLOSED " + id);

  if (owned->controller) owned->controller->Close();
  owned->controller.Reset();
  owned->webview.Reset();
}

HWND create_secondary_window(window_state& state, DWORD ex_style, DWORD style, const wchar_t* caption, int x,
                             int y, int width, int height, HWND owner) {
  platform::register_window_class(L"VorlixSecondary", &window_state::window_proc);
  return CreateWindowExW(ex_style, L"VorlixSecondary", caption, style, x, y, width, height, owner, nullptr,
                         GetModuleHandleW(nullptr), &state);
}

}  // namespace vorlix::windows
