/*
 * Draws a short text, usually an emoji, into a 32 x 32 bitmap with GDI+ and turns it into an icon.
 * The flat GDI+ calls run in dependency order, and each object is kept in gdip_objects, so a
 * return at any step frees what exists so far. The text colour follows the taskbar theme read from
 * the registry.
 */
#include "menus_input/tray/emoji_icon_win.h"

#include "platform/gdiplus_session_win.h"
#include "text/text.h"

namespace vorlix::menus_input::tray {

namespace {

using namespace Gdiplus;

bool light_taskbar() {
  DWORD value = 0, size = sizeof value;
  LSTATUS r = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                           L"SystemUsesLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  // A missing or unreadable value counts as dark, which gives white text.
  return r == ERROR_SUCCESS && value == 1;
}

// Releases whatever the drawing created, in any order of failure.
struct gdip_objects {
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  GpSolidFill* brush = nullptr;
  GpStringFormat* format = nullptr;
  // Dependent objects go before what they were made from: the graphics before its bitmap, the font
  // before its family. Null members were never created and are skipped.
  ~gdip_objects() {
    if (format) DllExports::GdipDeleteStringFormat(format);
    if (brush) DllExports::GdipDeleteBrush(brush);
    if (font) DllExports::GdipDeleteFont(font);
    if (family) DllExports::GdipDeleteFontFamily(family);
    if (graphics) DllExports::GdipDeleteGraphics(graphics);
    if (bitmap) DllExports::GdipDisposeImage(bitmap);
  }
};

}  // namespace

HICON emoji_icon(const std::string& text) {
  if (!platform::ensure_gdiplus()) return nullptr;
  gdip_objects g;
  if (DllExports::GdipCreateBitmapFromScan0(32, 32, 0, PixelFormat32bppARGB, nullptr, &g.bitmap) != Ok) return nullptr;
  if (DllExports::GdipGetImageGraphicsContext(g.bitmap, &g.graphics) != Ok) return nullptr;
  // Plain antialiasing suits a bitmap with alpha; ClearType needs a known background colour.
  DllExports::GdipSetTextRenderingHint(g.graphics, TextRenderingHintAntiAlias);
  if (DllExports::GdipCreateFontFamilyFromName(L"Segoe UI Emoji", nullptr, &g.family) != Ok) return nullptr;
  if (DllExports::GdipCreateFont(g.family, 22.0f, FontStyleRegular, UnitPixel, &g.font) != Ok) return nullptr;
  ARGB colour = light_taskbar() ? 0xFF000000 : 0xFFFFFFFF;
  if (DllExports::GdipCreateSolidFill(colour, &g.brush) != Ok) return nullptr;
  if (DllExports::GdipCreateStringFormat(0, LANG_NEUTRAL, &g.format) != Ok) return nullptr;
  DllExports::GdipSetStringFormatAlign(g.format, StringAlignmentCenter);
  DllExports::GdipSetStringFormatLineAlign(g.format, StringAlignmentCenter);
  std::wstring wide = text::utf8_to_utf16(text);
  // The box spans the whole bitmap, so the two centre alignments place the text in the middle of
  // the icon.
  RectF box(0, 0, 32, 32);
  DllExports::GdipDrawString(g.graphics, wide.c_str(), -1, g.font, &box, g.format, g.brush);
  HICON icon = nullptr;
  // The icon does not depend on the bitmap, which is freed on return; the caller owns the icon.
  if (DllExports::GdipCreateHICONFromBitmap(g.bitmap, &icon) != Ok) return nullptr;
  return icon;
}

}  // namespace vorlix::menus_input::tray
