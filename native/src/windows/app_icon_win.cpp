#include "windows/app_icon.h"

#include "platform/gdiplus_session_win.h"
#include "platform/win_handle.h"
#include "text/text.h"

namespace vorlix::windows {

namespace {
win::unique_icon g_app_icon;  // UI thread; lives until the process ends

// Some GDI+ builds report success without an icon; build it from the bitmap instead.
HICON icon_from_bitmap(Gdiplus::GpBitmap* bitmap) {
  HBITMAP color = nullptr;
  if (Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &color, 0) != Gdiplus::Ok || !color) return nullptr;
  UINT w = 0, h = 0;
  Gdiplus::DllExports::GdipGetImageWidth(bitmap, &w);
  Gdiplus::DllExports::GdipGetImageHeight(bitmap, &h);
  HBITMAP mask = CreateBitmap(static_cast<int>(w), static_cast<int>(h), 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
  // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the icon was made.
  if (mask) DeleteObject(mask);
  DeleteObject(color);
  return icon;
}
}  // namespace

HICON load_app_icon(const std::string& path) {
  if (path.empty() || !platform::ensure_gdiplus()) return nullptr;
  std::wstring wide = text::utf8_to_utf16(path);
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(wide.c_str(), &bitmap) != Gdiplus::Ok || !bitmap) {
    return nullptr;
  }
  HICON icon = nullptr;
  // A failed call must leave null here, since null is what selects the bitmap route next.
  if (Gdiplus::DllExports::GdipCreateHICONFromBitmap(bitmap, &icon) != Gdiplus::Ok) icon = nullptr;
  if (!icon) icon = icon_from_bitmap(bitmap);
  Gdiplus::DllExports::GdipDisposeImage(bitmap);
  return icon;
}

HICON app_icon() { return g_app_icon.get(); }
// Takes ownership of the handle and lets go of the previous one, so no window may still depend on
// the old icon.
void set_app_icon(HICON icon) { g_app_icon.reset(icon); }

namespace {
HICON g_run_time_large = nullptr;  // UI thread
HICON g_run_time_small = nullptr;
}  // namespace

HICON run_time_large_icon() { return g_run_time_large; }
HICON run_time_small_icon() { return g_run_time_small; }
void set_run_time_icons(HICON large, HICON small_icon) {
  g_run_time_large = large;
  g_run_time_small = small_icon;
}

}  // namespace vorlix::windows
