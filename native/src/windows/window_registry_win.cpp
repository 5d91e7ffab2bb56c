#include "windows/window_registry.h"

#include "windows/window_rules.h"

namespace vorlix::windows {

namespace {
bool programmatic_resize = false;  // UI thread
}  // namespace

window_list& window_registry() {
  static window_list registry;
  return registry;
}

bool window_state::is_main() const { return this == &window_registry().main; }

bool programmatic_resize_active() { return programmatic_resize; }

programmatic_resize_scope::programmatic_resize_scope() : was_(programmatic_resize) { programmatic_resize = true; }
programmatic_resize_scope::~programmatic_resize_scope() { programmatic_resize = was_; }

void release_webview_objects() {
  window_list& windows = window_registry();
  windows.main.webview.Reset();
  windows.main.controller.Reset();
  for (auto& [id, state] : windows.secondary) {
    state->webview.Reset();
    state->controller.Reset();
  }
}

bool is_main_id(const std::string& id) { return id.empty() || id == "main"; }

HWND resolve_window(const std::string& id) {
  window_state* state = find_window(id);
  return state ? state->hwnd : nullptr;
}

window_state* find_window(const std::string& id) {
  return is_main_id(id) ? &window_registry().main : find_secondary(id);
}

window_state* find_secondary(const std::string& id) {
  auto& secondary = window_registry().secondary;
  auto found = secondary.find(id);
  return found == secondary.end() ? nullptr : found->second.get();
}

window_state* state_of(HWND hwnd) {
  if (!hwnd) return nullptr;
  window_list& windows = window_registry();
  if (hwnd == windows.main.hwnd) return &windows.main;
  for (const auto& [id, state] : windows.secondary) {
    if (state && state->hwnd == hwnd) return state.get();
  }
  return nullptr;
}

std::string window_id_of(HWND hwnd, bool name_main) {
  if (!hwnd) return {};
  window_list& windows = window_registry();
  if (name_main && hwnd == windows.main.hwnd) return "main";
  for (const auto& [id, state] : windows.secondary) {
    if (state && state->hwnd == hwnd) return id;
  }
  return {};
}

std::vector<HWND> all_windows() {
  std::vector<HWND> out;
  window_list& windows = window_registry();
  if (windows.main.hwnd) out.push_back(windows.main.hwnd);
  for (const auto& [id, state] : windows.secondary) {
    if (state && state->hwnd) out.push_back(state->hwnd);
  }
  return out;
}

void set_client_size(HWND hwnd, int want_w, int want_h) {
  RECT w{}, c{};
  if (!GetWindowRect(hwnd, &w) || !GetClientRect(hwnd, &c)) return;
  auto outer = outer_for_client(w.right - w.left, w.bottom - w.top, c.right - c.left,
                                c.bottom - c.top, want_w, want_h);
  if (!outer) return;
  programmatic_resize_scope programmatic;
  SetWindowPos(hwnd, nullptr, 0, 0, outer->width, outer->height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace vorlix::windows
