#include "windows/app_icon.h"

#include "core/gdiplus_session_win.h"
#include "text/text.h"

namespace vorlix::windows {

namespace {
HICON g_app_icon = nullptr;  // UI thread
}

HICON load_app_icon(const std::string& path) {
  if (path.empty() || !core::ensure_gdiplus()) return nullptr;
  std::wstring wide = text::utf8_to_utf16(path);
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(wide.c_str(), &bitmap) != Gdiplus::Ok || !bitmap) {
    return nullptr;
  }
  HICON icon = nullptr;
  if (Gdiplus::DllExports::GdipCreateHICONFromBitmap(bitmap, &icon) != Gdiplus::Ok) icon = nullptr;
  Gdiplus::DllExports::GdipDisposeImage(bitmap);
  return icon;
}

HICON app_icon() { return g_app_icon; }
void set_app_icon(HICON icon) { g_app_icon = icon; }

}  // namespace vorlix::windows
