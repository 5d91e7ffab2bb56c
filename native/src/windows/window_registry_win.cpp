#include "windows/window_registry.h"

#include "windows/window_rules.h"

namespace vorlix::windows {

window_registry_map& window_registry() {
  static window_registry_map registry;
  return registry;
}

main_window_state& main_window() {
  static main_window_state state;
  return state;
}

void release_webview_objects() {
  main_window_state& main = main_window();
  main.webview.Reset();
  main.controller.Reset();
  for (auto& [id, record] : window_registry()) {
    record->webview.Reset();
    record->controller.Reset();
  }
}

bool is_main_id(const std::string& id) { return id.empty() || id == "main"; }

HWND resolve_window(const std::string& id) {
  if (is_main_id(id)) return main_window().hwnd;
  window_record* rec = find_window_record(id);
  return rec ? rec->hwnd : nullptr;
}

window_record* find_window_record(const std::string& id) {
  auto& registry = window_registry();
  auto found = registry.find(id);
  return found == registry.end() ? nullptr : found->second.get();
}

std::string window_id_of(HWND hwnd, bool name_main) {
  if (!hwnd) return {};
  if (name_main && hwnd == main_window().hwnd) return "main";
  for (const auto& [id, rec] : window_registry()) {
    if (rec && rec->hwnd == hwnd) return id;
  }
  return {};
}

std::vector<HWND> all_windows() {
  std::vector<HWND> out;
  if (main_window().hwnd) out.push_back(main_window().hwnd);
  for (const auto& [id, rec] : window_registry()) {
    if (rec && rec->hwnd) out.push_back(rec->hwnd);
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
