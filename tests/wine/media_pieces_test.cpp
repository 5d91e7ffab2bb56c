// Media and taskbar pieces inside the test process: the badge icon's pixels, temporary
// PNG files, and the installed voices.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <propsys.h>
#include <shellapi.h>
#include <wrl/client.h>

#include "media_files.h"
#include "platform/gdiplus_session_win.h"
#include "services/capture/temp_png_win.h"
#include "services/speech/speech_win.h"
#include "services/taskbar/taskbar_win.h"
#include "windows/app_icon.h"
#include "windows/application.h"
#include "windows/window_registry.h"

namespace {

// Calls the icon, PNG, speech and taskbar services directly in the test process and then reads
// back what Windows holds: the pixels of a returned icon, the bytes of a file on disk, the icon
// handles a window reports, the strings in a window's property store. The main window's handle,
// the start-up icon and the application record are shared by the whole process, so the tests that
// set them empty them again at their end. Helpers that return a marker or a zero width on failure
// let the tests tell a missing object from an empty one.
struct bgra { unsigned char b, g, r, a; };

// The icon's colour bitmap as top-down 32-bit pixels.
std::vector<bgra> icon_pixels(HICON icon, int& size) {
  ICONINFO ii{};
  // On failure the vector is empty and size keeps the caller's value. On success Windows has made
  // copies of both bitmaps, which belong to this function until it deletes them.
  if (!GetIconInfo(icon, &ii)) return {};
  BITMAP bm{};
  GetObjectW(ii.hbmColor, sizeof bm, &bm);
  size = bm.bmWidth;
  std::vector<bgra> px(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks for rows from the top down, so pixel (x, y) lies at y * width + x. With
  // a positive height the first row would be the bottom one.
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, ii.hbmColor, 0, bm.bmHeight, px.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  return px;
}

bool is_disc_red(const bgra& p) { return p.r == 214 && p.g == 69 && p.b == 65 && p.a == 255; }

TEST(MediaPieces, BadgeIsARedDiscOnTransparency) {
  for (const char* text : {"7", "42", "1000"}) {
    SCOPED_TRACE(text);
    HICON icon = vorlix::services::taskbar::make_badge_icon(text);
    ASSERT_NE(icon, nullptr);
    int size = 0;
    std::vector<bgra> px = icon_pixels(icon, size);
    // The pixels were copied out before this, and the caller owns the icon that make_badge_icon
    // returns.
    DestroyIcon(icon);
    // The badge has the system's small icon size, with 16 as the fallback when the metric is
    // reported as zero.
    ASSERT_EQ(size, GetSystemMetrics(SM_CXSMICON) > 0 ? GetSystemMetrics(SM_CXSMICON) : 16);
    ASSERT_EQ(px.size(), static_cast<size_t>(size * size));
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y * size + x)]; };
    // Outside the disc: the corners are fully transparent and black.
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
      EXPECT_EQ(at(x, y).a, 0) << x << "," << y;
      // The OR of the three channels is zero only if each of them is zero.
      EXPECT_EQ(at(x, y).r | at(x, y).g | at(x, y).b, 0) << x << "," << y;
    }
    // The disc's rim, left and right of the glyphs, is the badge red.
    EXPECT_TRUE(is_disc_red(at(1, size / 2)));
    // One pixel in from the right edge: for a size of 16 this is (14, 8), the mirror of (1, 8).
    EXPECT_TRUE(is_disc_red(at(size - 2, size / 2)));
    EXPECT_TRUE(is_disc_red(at(size / 2, 1)));
    // Alpha is all or nothing, and says exactly whether the pixel has colour.
    int red = 0;
    for (const bgra& p : px) {
      EXPECT_TRUE(p.a == 0 || p.a == 255);
      // Comparing the two conditions rejects both an opaque black pixel and a transparent one with
      // colour left in it, so the glyphs must not be black either.
      EXPECT_EQ(p.a == 255, (p.r | p.g | p.b) != 0);
      red += is_disc_red(p);
    }
    // For a 16-pixel icon this asks for more than 256 / 3 = 85 pure red pixels, which leaves room
    // for the glyphs and the empty corners.
    EXPECT_GT(red, size * size / 3);
  }
}

// A 3x2 bitmap of known colours, as the screen capture makes them.
HBITMAP known_bitmap() {
  // Each pixel is blue, green, red and an unused zero byte. The top row is red, green, blue; the
  // second row is white, then (red 30, green 20, blue 10), then black.
  const unsigned char pixels[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0,
                                  255, 255, 255, 0, 10, 20, 30, 0, 0, 0, 0, 0};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Three 32-bit pixels make a row of 12 bytes, already a multiple of four, so the rows have no
  // padding and one copy fills the bitmap.
  if (bm) memcpy(bits, pixels, sizeof pixels);
  return bm;
}

std::wstring wide(const std::string& s) {
  // The first call only measures. The length is passed explicitly, so no terminator is counted,
  // and an empty string gives zero and an empty result.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

TEST(MediaPieces, TemporaryPngHoldsTheBitmapUnderAFreshName) {
  HBITMAP bm = known_bitmap();
  ASSERT_NE(bm, nullptr);
  auto first = vorlix::services::capture::write_temp_png(bm);
  // The same bitmap is written twice, so a difference in the paths can only come from the naming.
  auto second = vorlix::services::capture::write_temp_png(bm);
  DeleteObject(bm);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->path, second->path);
  EXPECT_EQ(first->width, 3u);
  EXPECT_EQ(first->height, 2u);
  for (const auto* png : {&*first, &*second}) {
    std::wstring path = wide(png->path);
    ASSERT_GT(path.size(), 8u);
    // The last eight characters are ".tmp.png"; the size check above keeps the subtraction from
    // wrapping.
    EXPECT_EQ(path.substr(path.size() - 8), L".tmp.png");
    EXPECT_NE(path.find(L"\\vlp"), std::wstring::npos);
    // The placeholder is gone once the PNG is there.
    EXPECT_EQ(GetFileAttributesW(path.substr(0, path.size() - 4).c_str()), INVALID_FILE_ATTRIBUTES);
  }
  // Decoded again, the pixels are the bitmap's.
  ASSERT_TRUE(vorlix::platform::ensure_gdiplus());
  Gdiplus::GpBitmap* decoded = nullptr;
  ASSERT_EQ(Gdiplus::DllExports::GdipCreateBitmapFromFile(wide(first->path).c_str(), &decoded), Gdiplus::Ok);
  Gdiplus::ARGB c = 0;
  Gdiplus::DllExports::GdipBitmapGetPixel(decoded, 0, 0, &c);
  // The mask drops the alpha byte and leaves red, green and blue from high to low.
  EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u);
  Gdiplus::DllExports::GdipBitmapGetPixel(decoded, 2, 0, &c);
  EXPECT_EQ(c & 0xFFFFFF, 0x0000FFu);
  Gdiplus::DllExports::GdipBitmapGetPixel(decoded, 1, 1, &c);
  // The bytes 10, 20, 30 are blue 0x0A, green 0x14 and red 0x1E, which read as 0x1E140A.
  EXPECT_EQ(c & 0xFFFFFF, 0x1E140Au);
  // GDI+ keeps the file open as long as the bitmap lives, so it must go before the file can be
  // deleted.
  Gdiplus::DllExports::GdipDisposeImage(decoded);
  DeleteFileW(wide(first->path).c_str());
  DeleteFileW(wide(second->path).c_str());
}

std::string read_all(const std::wstring& path) {
  std::string out;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The marker keeps a file that cannot be opened apart from an empty one.
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  char buf[256];
  DWORD n = 0;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
  CloseHandle(f);
  return out;
}

// A PNG the backend still owns sits under the name the system hands out next: it is kept,
// and the new file goes elsewhere.
TEST(MediaPieces, TemporaryFileNeverOverwritesAnEarlierPng) {
  wchar_t folder[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  wchar_t probe[MAX_PATH];
  // With zero as the number the system picks a free one and creates the file; only the number in
  // its name is wanted here.
  ASSERT_NE(GetTempFileNameW(folder, L"vlp", 0, probe), 0u);
  DeleteFileW(probe);
  // Whatever number comes next lies at or a little after the probe's: claim those names.
  std::wstring name(probe);
  // Skips the four characters of "\vlp" to the first hex digit. The length below also leaves out
  // ".tmp", so "\vlp1A2B.tmp" gives 0x1A2B.
  size_t start = name.rfind(L"\\vlp") + 4;
  unsigned number = std::wcstoul(name.substr(start, name.size() - start - 4).c_str(), nullptr, 16);
  std::vector<std::wstring> owned;
  for (unsigned n = number; n < number + 6; ++n) {
    wchar_t hex[16];
    // The number is cut to 16 bits, so the names wrap around: after FFFF comes 0.
    swprintf(hex, 16, L"%X", n & 0xFFFF);
    std::wstring png = std::wstring(folder) + L"vlp" + hex + L".tmp.png";
    // CREATE_NEW fails on a name already in use, so a file that was there before is neither
    // overwritten nor listed for deletion below.
    HANDLE f = CreateFileW(png.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) continue;
    DWORD w = 0;
    WriteFile(f, "owned", 5, &w, nullptr);
    CloseHandle(f);
    owned.push_back(png);
  }
  auto path = vorlix::services::capture::write_new_temp_file("fresh", 5);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(read_all(*path), "fresh");
  for (const auto& png : owned) {
    EXPECT_EQ(read_all(png), "owned");
    DeleteFileW(png.c_str());
    DeleteFileW(png.substr(0, png.size() - 4).c_str());  // a placeholder kept for it
  }
  DeleteFileW(path->c_str());
}


using vorlix::testing::ico_bytes;

std::wstring temp_file(const wchar_t* name, const std::string& bytes) {
  wchar_t folder[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  // The process id keeps test processes that run at the same time from sharing a file.
  std::wstring path = std::wstring(folder) + L"media-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(f);
  return path;
}

std::string narrow(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The window hands out the handle it was last given, not a copy, so callers must not destroy it.
// Null means no icon is set.
HICON icon_of(HWND hwnd, WPARAM which) { return reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0)); }

int icon_width(HICON icon) {
  ICONINFO ii{};
  // A null or destroyed handle fails here and gives 0, which the icon test uses to see whether an
  // icon is still alive.
  if (!GetIconInfo(icon, &ii)) return 0;
  BITMAP bm{};
  // A monochrome icon has no colour bitmap; its mask stacks two images in height but still has the
  // icon's width.
  GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  return bm.bmWidth;
}

// The icons of a window of this process standing in for the main window.
TEST(MediaPieces, AppIconTakesBothSizesFromAnIcoOneIconFromOtherImages) {
  namespace w = vorlix::windows;
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(IsWindow(hwnd));
  w::window_registry().main.hwnd = hwnd;
  std::wstring ico = temp_file(L"app.ico", ico_bytes());

  vorlix::services::taskbar::set_app_icons(narrow(ico));
  HICON big = icon_of(hwnd, ICON_BIG), small = icon_of(hwnd, ICON_SMALL);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_NE(big, small);
  EXPECT_EQ(icon_width(big), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(icon_width(small), GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(vorlix::windows::run_time_large_icon(), big);

  // A PNG: one icon made by GDI+ for both sizes; the .ico's icons are destroyed.
  std::wstring png;
  {
    ASSERT_TRUE(vorlix::platform::ensure_gdiplus());
    Gdiplus::GpBitmap* bmp = nullptr;
    ASSERT_EQ(Gdiplus::DllExports::GdipCreateBitmapFromScan0(24, 24, 0, PixelFormat32bppARGB, nullptr, &bmp),
              Gdiplus::Ok);
    png = temp_file(L"app.png", "");
    ASSERT_EQ(Gdiplus::DllExports::GdipSaveImageToFile(bmp, png.c_str(), vorlix::platform::png_encoder(), nullptr),
              Gdiplus::Ok);
    Gdiplus::DllExports::GdipDisposeImage(bmp);
  }
  vorlix::services::taskbar::set_app_icons(narrow(png));
  HICON one = icon_of(hwnd, ICON_BIG);
  ASSERT_NE(one, nullptr);
  EXPECT_NE(one, big);
  EXPECT_EQ(icon_of(hwnd, ICON_SMALL), one);
  EXPECT_EQ(icon_width(big), 0) << "the previous custom icon is destroyed";

  // Not an image: nothing changes.
  std::wstring junk = temp_file(L"junk.ico", "not an icon");
  vorlix::services::taskbar::set_app_icons(narrow(junk));
  EXPECT_EQ(icon_of(hwnd, ICON_BIG), one);

  // No path: the start-up icon for both sizes (kept alive), or none.
  HICON startup = CreateIcon(GetModuleHandleW(nullptr), 16, 16, 1, 1, std::vector<BYTE>(32, 0xFF).data(),
                             std::vector<BYTE>(32, 0).data());
  w::set_app_icon(startup);
  vorlix::services::taskbar::set_app_icons("");
  EXPECT_EQ(icon_of(hwnd, ICON_BIG), startup);
  EXPECT_EQ(icon_of(hwnd, ICON_SMALL), startup);
  EXPECT_EQ(vorlix::windows::run_time_large_icon(), nullptr);
  vorlix::services::taskbar::set_app_icons("");
  EXPECT_NE(icon_width(startup), 0) << "the start-up icon is never destroyed";
  w::set_app_icon(nullptr);  // frees it
  vorlix::services::taskbar::set_app_icons("");
  EXPECT_EQ(icon_of(hwnd, ICON_BIG), nullptr);

  w::window_registry().main.hwnd = nullptr;
  DestroyWindow(hwnd);
  for (auto* f : {&ico, &png, &junk}) DeleteFileW(f->c_str());
}

TEST(MediaPieces, VoicesAreListedFromTheVoiceCategory) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // as the launcher's UI thread is
  std::string json = vorlix::services::speech::voices_json();
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(json.rfind("{\"ok\":true,\"voices\":[{\"id\":", 0), 0u) << json;
  EXPECT_NE(json.find("Wine Default Voice"), std::string::npos) << json;
  EXPECT_NE(json.find("\"quality\":\"default\"}]}"), std::string::npos) << json;
}

}  // namespace

namespace {

std::wstring property_of(HWND hwnd, const PROPERTYKEY& key) {
  Microsoft::WRL::ComPtr<IPropertyStore> store;
  if (FAILED(SHGetPropertyStoreForWindow(hwnd, IID_PPV_ARGS(&store)))) return L"<no store>";
  PROPVARIANT v;
  PropVariantInit(&v);
  std::wstring out = L"<empty>";
  // Only a non-null wide string counts; a value of another type reads as "<empty>". The text is
  // copied before the variant is cleared, which frees it.
  if (SUCCEEDED(store->GetValue(key, &v)) && v.vt == VT_LPWSTR && v.pwszVal) out = v.pwszVal;
  PropVariantClear(&v);
  return out;
}

constexpr GUID app_model = {0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}};

TEST(MediaPieces, WindowIdentityNamesTheApplicationAndItsRelaunch) {
  namespace w = vorlix::windows;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"top", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(IsWindow(hwnd));
  w::application() = {"My App", L""};
  vorlix::services::taskbar::apply_window_identity(hwnd, L"vorlix.MyApp");
  EXPECT_EQ(property_of(hwnd, {app_model, 5}), L"<empty>") << "nothing without the application's executable";

  // The name is UTF-8: the bytes C3 A4 are one letter, expected below as the single wide character
  // U+00E4.
  w::application() = {"My \xC3\xA4pp", L"C:\\Apps\\my.exe"};
  vorlix::services::taskbar::apply_window_identity(hwnd, L"vorlix.Mypp");
  const std::wstring id = property_of(hwnd, {app_model, 5});
  if (id == L"<no store>" || id == L"<empty>") {
    // The skip returns from the test, so the window and the application record are cleaned up
    // first.
    DestroyWindow(hwnd);
    w::application() = {};
    GTEST_SKIP() << "this system keeps no window properties (Wine's store forgets them)";
  }
  EXPECT_EQ(property_of(hwnd, {app_model, 5}), L"vorlix.Mypp");
  // The quotes keep a path with spaces together as one program name in a command line.
  EXPECT_EQ(property_of(hwnd, {app_model, 2}), L"\"C:\\Apps\\my.exe\"");
  EXPECT_EQ(property_of(hwnd, {app_model, 4}), L"My \u00E4pp");
  EXPECT_EQ(property_of(hwnd, {app_model, 3}), L"C:\\Apps\\my.exe,0");
  w::application() = {};
  DestroyWindow(hwnd);
}

}  // namespace
