#include "services/taskbar/taskbar_win.h"

#include <shobjidl.h>
#include <propsys.h>
#include <wrl/client.h>

#include <cstring>
#include <vector>

#include "platform/hresult_check.h"
#include "services/taskbar/taskbar_plan.h"
#include "text/text.h"
#include "windows/app_icon.h"
#include "windows/application.h"
#include "windows/window_registry.h"

namespace vorlix::services::taskbar {

namespace {

using Microsoft::WRL::ComPtr;

// The one taskbar list; a failed creation is not retried. Kept to the process's end on
// purpose: a static owner would release it after COM is gone.
ITaskbarList3* taskbar_list() {
  static ITaskbarList3* list = [] {
    ComPtr<ITaskbarList3> created;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&created))))
      return static_cast<ITaskbarList3*>(nullptr);
    if (FAILED(created->HrInit())) return static_cast<ITaskbarList3*>(nullptr);
    return created.Detach();
  }();
  return list;
}

HWND main_hwnd() { return windows::window_registry().main.hwnd; }

HICON g_badge = nullptr;  // overlay last set
progress_plan g_progress;  // progress last set (clear: none)

void apply_progress(ITaskbarList3* list, HWND hwnd) {
  if (g_progress.clear) {
    platform::hr_ok(list->SetProgressState(hwnd, TBPF_NOPROGRESS), "SetProgressState");
    return;
  }
  platform::hr_ok(list->SetProgressState(hwnd, TBPF_NORMAL), "SetProgressState");
  platform::hr_ok(list->SetProgressValue(hwnd, g_progress.completed, 1000), "SetProgressValue");
}

// Device-context pieces of one badge drawing, released in reverse order.
struct badge_canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  void* bits = nullptr;
  // Covers the early returns of make_badge_icon. The bitmap itself is not deleted here; that
  // function does so once the icon has been made.
  ~badge_canvas() {
    if (dc && old_bitmap) SelectObject(dc, old_bitmap);
    if (dc) DeleteDC(dc);
  }
};

void draw_disc_and_glyphs(HDC dc, const badge_plan& plan) {
  const COLORREF red = RGB(badge_red, badge_green, badge_blue);
  HBRUSH brush = CreateSolidBrush(red);
  // The pen has the fill's colour, so the disc gets no outline of another colour.
  HPEN pen = CreatePen(PS_SOLID, 1, red);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Ellipse(dc, 0, 0, plan.size, plan.size);
  // The old objects go back first, because a pen or brush must not be deleted while it is selected
  // into a device context.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);

  HFONT font = CreateFontW(plan.font_height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  // If the font cannot be made, the context's current font draws the text instead.
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  SetTextColor(dc, RGB(255, 255, 255));
  // Without this, the text background would be painted as a box over the disc.
  SetBkMode(dc, TRANSPARENT);
  RECT box{0, 0, plan.size, plan.size};
  // DT_VCENTER works only together with DT_SINGLELINE. DT_NOCLIP lets glyphs a little larger than
  // the box be drawn whole.
  DrawTextW(dc, plan.glyphs.c_str(), static_cast<int>(plan.glyphs.size()), &box,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  if (old_font) SelectObject(dc, old_font);
  if (font) DeleteObject(font);
}

void apply_icons(HICON large, HICON small_icon) {
  auto send = [&](HWND hwnd) {
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
  };
  if (HWND main = main_hwnd()) {
    send(main);
    return;
  }
  for (auto& [id, record] : windows::window_registry().secondary)
    if (record && record->hwnd) send(record->hwnd);
}

// APPICON's icons live with the window layer, where new windows find them.
void destroy_custom_icons() {
  HICON large = windows::run_time_large_icon(), small_icon = windows::run_time_small_icon();
  windows::set_run_time_icons(nullptr, nullptr);
  if (small_icon && small_icon != large) DestroyIcon(small_icon);
  if (large) DestroyIcon(large);
}

bool set_string(IPropertyStore* store, const PROPERTYKEY& key, const std::wstring& value) {
  PROPVARIANT v;
  PropVariantInit(&v);
  // Room for the closing NUL is included: "ab" takes 3 * 2 = 6 bytes.
  const size_t bytes = (value.size() + 1) * sizeof(wchar_t);
  // PropVariantClear frees the string with the COM task allocator, so it has to be allocated
  // there.
  v.pwszVal = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (!v.pwszVal) return false;
  std::memcpy(v.pwszVal, value.c_str(), bytes);
  // The type is set once the buffer is filled; until then the variant counts as empty, and the
  // early return has nothing to clear.
  v.vt = VT_LPWSTR;
  HRESULT hr = store->SetValue(key, v);
  PropVariantClear(&v);
  return SUCCEEDED(hr);
}

// The AppUserModel property keys (one format id, four property ids).
constexpr GUID app_user_model_format = {0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}};
constexpr PROPERTYKEY key_app_id = {app_user_model_format, 5};
constexpr PROPERTYKEY key_relaunch_command = {app_user_model_format, 2};
constexpr PROPERTYKEY key_relaunch_name = {app_user_model_format, 4};
constexpr PROPERTYKEY key_relaunch_icon = {app_user_model_format, 3};

using property_store_for_window_fn = HRESULT(WINAPI*)(HWND, REFIID, void**);

// Looks the function up in shell32 if that is already loaded, and keeps the outcome, null
// included; apply_window_identity then leaves the window as it is.
property_store_for_window_fn property_store_for_window() {
  static const property_store_for_window_fn fn = [] {
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    return shell ? reinterpret_cast<property_store_for_window_fn>(
                       reinterpret_cast<void*>(GetProcAddress(shell, "SHGetPropertyStoreForWindow")))
                 : nullptr;
  }();
  return fn;
}

}  // namespace

HICON make_badge_icon(std::string_view text_utf8) {
  badge_plan plan = plan_badge(text::utf8_to_utf16(text_utf8), GetSystemMetrics(SM_CXSMICON));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = plan.size;
  info.bmiHeader.biHeight = -plan.size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  badge_canvas canvas;
  canvas.dc = CreateCompatibleDC(nullptr);
  if (!canvas.dc) return nullptr;
  canvas.bitmap = CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &canvas.bits, nullptr, 0);
  if (!canvas.bitmap) return nullptr;
  const size_t pixels = static_cast<size_t>(plan.size) * static_cast<size_t>(plan.size);
  // Pixels that the drawing does not touch must stay zero, because apply_badge_alpha makes exactly
  // those transparent. At size 16 this clears 256 * 4 = 1024 bytes.
  std::memset(canvas.bits, 0, pixels * 4);
  canvas.old_bitmap = SelectObject(canvas.dc, canvas.bitmap);
  draw_disc_and_glyphs(canvas.dc, plan);
  // GDI may still hold batched drawing calls; they must reach the bitmap before its bits are read
  // directly.
  GdiFlush();
  apply_badge_alpha(static_cast<std::uint8_t*>(canvas.bits), pixels);
  // The bitmap must be out of the context before the icon is made from it and before it is
  // deleted. The null tells the canvas destructor that this is done.
  SelectObject(canvas.dc, canvas.old_bitmap);
  canvas.old_bitmap = nullptr;

  // The mask's bits stay unset: the alpha channel gives the shape.
  HBITMAP mask = CreateBitmap(plan.size, plan.size, 1, 1, nullptr);
  HICON icon = nullptr;
  if (mask) {
    ICONINFO ii{TRUE, 0, 0, mask, canvas.bitmap};
    // CreateIconIndirect copies both bitmaps, so they can be deleted whether or not it succeeds.
    icon = CreateIconIndirect(&ii);
    DeleteObject(mask);
  }
  DeleteObject(canvas.bitmap);
  return icon;
}

void set_badge(std::string_view text_utf8) {
  ITaskbarList3* list = taskbar_list();
  HWND hwnd = main_hwnd();
  if (!list || !hwnd) return;
  if (text_utf8.empty()) {
    platform::hr_ok(list->SetOverlayIcon(hwnd, nullptr, nullptr), "SetOverlayIcon");
    if (g_badge) DestroyIcon(g_badge);  // no longer shown
    g_badge = nullptr;
    return;
  }
  HICON icon = make_badge_icon(text_utf8);
  if (!icon) return;
  platform::hr_ok(list->SetOverlayIcon(hwnd, icon, L"badge"), "SetOverlayIcon");
  if (g_badge) DestroyIcon(g_badge);
  g_badge = icon;
}

void set_progress(double value) {
  ITaskbarList3* list = taskbar_list();
  HWND hwnd = main_hwnd();
  if (!list || !hwnd) return;
  g_progress = plan_progress(value);
  apply_progress(list, hwnd);
}

void reapply_button_decorations(HWND hwnd) {
  if (hwnd != main_hwnd() || (!g_badge && g_progress.clear)) return;
  ITaskbarList3* list = taskbar_list();
  if (!list) return;
  if (!g_progress.clear) apply_progress(list, hwnd);
  if (g_badge) platform::hr_ok(list->SetOverlayIcon(hwnd, g_badge, L"badge"), "SetOverlayIcon");
}

void request_attention(int value) {
  HWND hwnd = main_hwnd();
  if (!hwnd) return;
  flash_plan plan = plan_flash(value);
  FLASHWINFO fi{};
  fi.cbSize = sizeof fi;
  fi.hwnd = hwnd;
  fi.dwFlags = plan.flags;
  fi.uCount = plan.count;
  // Zero selects the system's default blink rate, that of the cursor.
  fi.dwTimeout = 0;
  FlashWindowEx(&fi);
}

void set_app_icons(std::string_view path_utf8) {
  if (path_utf8.empty()) {
    destroy_custom_icons();
    HICON fallback = windows::app_icon();
    apply_icons(fallback, fallback);
    return;
  }
  std::wstring path = text::utf8_to_utf16(path_utf8);
  HICON large = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                              GetSystemMetrics(SM_CYICON), LR_LOADFROMFILE));
  HICON small_icon = nullptr;
  if (large) {
    small_icon = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE));
    if (!small_icon) small_icon = large;
  } else {
    large = small_icon = windows::load_app_icon(std::string(path_utf8));
  }
  if (!large) return;
  destroy_custom_icons();
  windows::set_run_time_icons(large, small_icon);
  apply_icons(large, small_icon);
}

void apply_window_identity(HWND hwnd, std::wstring_view app_id) {
  const windows::application_facts& app = windows::application();
  if (!hwnd || app.app_exe.empty()) return;
  property_store_for_window_fn get_store = property_store_for_window();
  if (!get_store) return;
  ComPtr<IPropertyStore> store;
  if (FAILED(get_store(hwnd, IID_PPV_ARGS(&store))) || !store) return;
  identity_values v = identity_of(app_id, app.app_exe, app.title);
  set_string(store.Get(), key_app_id, v.app_id);
  set_string(store.Get(), key_relaunch_command, v.relaunch_command);
  set_string(store.Get(), key_relaunch_name, v.display_name);
  set_string(store.Get(), key_relaunch_icon, v.icon_resource);
  platform::hr_ok(store->Commit(), "Commit");
}

}  // namespace vorlix::services::taskbar
