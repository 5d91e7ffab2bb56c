// CLIPWRITE and CLIPWATCH end to end: the launcher writes, this process reads the
// clipboard back in every format; changes are reported once, the launcher's own marked.
// The clipboard is shared by the whole session, so these tests run alone.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless_fixture.h"
#include "platform/gdiplus_session_win.h"

namespace vorlix::testing {
namespace {

// A launcher that watches the clipboard every 20 ms, so each write can be waited for.
struct clip_launcher : headless_launcher {
  explicit clip_launcher(env_list env = {}) : headless_launcher(std::move(env)) { send("CLIPWATCH 20"); }

  // Sends a CLIPWRITE and waits for the change it makes, marked as the launcher's own.
  void write(const std::string& fields) {
    send("CLIPWRITE " + fields);
    auto line = server.read_until("CLIPCHANGE ", wire_wait);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->substr(line->size() - 2), " 1") << *line;
  }
};

struct open_clipboard {
  bool ok = false;
  open_clipboard() {
    for (int i = 0; i < 100 && !(ok = OpenClipboard(nullptr) != FALSE); ++i) Sleep(10);
  }
  ~open_clipboard() {
    if (ok) CloseClipboard();
  }
};

std::wstring clipboard_text() {
  open_clipboard c;
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  if (!h) return L"(none)";
  std::wstring out(static_cast<const wchar_t*>(GlobalLock(h)));
  GlobalUnlock(h);
  return out;
}

std::vector<unsigned char> clipboard_bytes(UINT format) {
  open_clipboard c;
  HANDLE h = GetClipboardData(format);
  if (!h) return {};
  const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
  std::vector<unsigned char> out(p, p + GlobalSize(h));
  GlobalUnlock(h);
  return out;
}

bool has_format(UINT format) {
  open_clipboard c;
  return IsClipboardFormatAvailable(format) != FALSE;
}

std::size_t header_number(const std::string& text, const std::string& name) {
  std::size_t at = text.find("\r\n" + name + ":");
  if (at == std::string::npos) return 0;
  return std::stoul(text.substr(at + name.size() + 3, 10));
}

std::string base64(const std::vector<unsigned char>& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? abc[v & 63] : '=';
  }
  return out;
}

// A 3 x 2 PNG whose pixel (x, y) is opaque with red 10x+1, green 10y+1, blue 7.
std::vector<unsigned char> small_png() {
  EXPECT_TRUE(platform::ensure_gdiplus());
  Gdiplus::Bitmap bitmap(3, 2, PixelFormat32bppARGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      bitmap.SetPixel(x, y, Gdiplus::Color(255, static_cast<BYTE>(10 * x + 1), static_cast<BYTE>(10 * y + 1), 7));
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  EXPECT_EQ(bitmap.Save(stream, platform::png_encoder(), nullptr), Gdiplus::Ok);
  HGLOBAL memory = nullptr;
  GetHGlobalFromStream(stream, &memory);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  const auto* p = static_cast<const unsigned char*>(GlobalLock(memory));
  std::vector<unsigned char> out(p, p + stat.cbSize.QuadPart);
  GlobalUnlock(memory);
  stream->Release();
  return out;
}

std::wstring temp_file(const wchar_t* name, const std::vector<unsigned char>& bytes) {
  wchar_t dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, dir);
  std::wstring path = std::wstring(dir) + name;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return path;
}

// The wire form of a Windows path: each backslash escaped.
std::string wire_path(const std::wstring& path) {
  std::string out;
  for (char c : peer::to_utf8(path)) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

void expect_small_dib() {
  auto dib = clipboard_bytes(CF_DIB);
  ASSERT_GE(dib.size(), 40u + 3 * 2 * 4);
  BITMAPINFOHEADER h{};
  std::memcpy(&h, dib.data(), sizeof h);
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);  // bottom-up
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 32);
  EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
  for (int row = 0; row < 2; ++row) {
    const int y = 1 - row;  // the image's last row comes first
    for (int x = 0; x < 3; ++x) {
      const unsigned char* px = dib.data() + 40 + (row * 3 + x) * 4;  // B G R A
      EXPECT_EQ(px[0], 7);
      EXPECT_EQ(px[1], 10 * y + 1);
      EXPECT_EQ(px[2], 10 * x + 1);
      EXPECT_EQ(px[3], 255);
    }
  }
}

TEST(ClipboardWire, TextHtmlAndFilesInOneWrite) {
  clip_launcher l;
  l.write("tab\\there\t<b>caf\xC3\xA9</b>\t\t\tC:\\\\a.txt\t\tD:\\\\dir\\\\b c.txt");
  EXPECT_EQ(clipboard_text(), L"tab\there");

  auto html = clipboard_bytes(RegisterClipboardFormatW(L"HTML Format"));
  ASSERT_FALSE(html.empty());
  std::string t(reinterpret_cast<const char*>(html.data()), strnlen(reinterpret_cast<const char*>(html.data()), html.size()));
  EXPECT_EQ(t.substr(0, 12), "Version:0.9\r");
  const std::size_t sh = header_number(t, "StartHTML"), eh = header_number(t, "EndHTML");
  const std::size_t sf = header_number(t, "StartFragment"), ef = header_number(t, "EndFragment");
  EXPECT_EQ(sh, 105u);
  EXPECT_EQ(eh, t.size());
  EXPECT_EQ(t.substr(sh, 12), "<html><body>");
  EXPECT_EQ(t.substr(sf, ef - sf), "<b>caf\xC3\xA9</b>");

  {
    open_clipboard c;
    auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_NE(drop, nullptr);
    ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    wchar_t name[MAX_PATH];
    DragQueryFileW(drop, 0, name, MAX_PATH);
    EXPECT_STREQ(name, L"C:\\a.txt");
    DragQueryFileW(drop, 1, name, MAX_PATH);
    EXPECT_STREQ(name, L"D:\\dir\\b c.txt");
  }
  EXPECT_FALSE(has_format(CF_DIB));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(ClipboardWire, FallbackTextOnlyWhenTextIsEmptyAndAnEmptyWriteClears) {
  clip_launcher l;
  l.write("\t\t\tfallback");
  EXPECT_EQ(clipboard_text(), L"fallback");
  l.write("first\t\t\tsecond");
  EXPECT_EQ(clipboard_text(), L"first");
  l.write("");
  {
    open_clipboard c;
    EXPECT_EQ(CountClipboardFormats(), 0);
  }
  EXPECT_EQ(l.quit(), 0u);
}

TEST(ClipboardWire, ImagesFromADataUrlBareBase64AndAFile) {
  const auto png = small_png();
  const std::wstring file = temp_file(L"vorlix-clip-test.png", png);
  clip_launcher l;
  // Typed or not (an untyped Blob's data URL): the image decoder decides.
  for (const char* head : {"data:image/png;base64,", "data:application/octet-stream;base64,", "data:;base64,"}) {
    l.write("\t\t" + std::string(head) + base64(png));
    expect_small_dib();
  }
  l.write("\t\t" + base64(png) + "\talso text");
  expect_small_dib();
  EXPECT_EQ(clipboard_text(), L"also text");
  l.write("\t\t" + wire_path(file));
  expect_small_dib();
  EXPECT_EQ(l.quit(), 0u);
  DeleteFileW(file.c_str());
}

TEST(ClipboardWire, BadImagesWriteNothingAndSayWhyInDebugLines) {
  clip_launcher l(env_list{{L"VORLIX_LAUNCHER_DEBUG", L"1"}});
  const std::string bad[] = {
      "\t\tnot base64 at all!",
      "\t\tdata:image/png;base64",
      "\t\tdata:text/plain;base64," + base64({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}),
      "\t\t" + base64({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}),
      "\t\t\t\t\t\t",  // an empty file list
  };
  for (const auto& fields : bad) {
    l.write(fields);
    open_clipboard c;
    EXPECT_EQ(CountClipboardFormats(), 0) << fields.substr(0, 40);
  }
  // Still there, and nothing was answered.
  l.write("ok");
  EXPECT_EQ(clipboard_text(), L"ok");
  EXPECT_EQ(l.quit(), 0u);
  EXPECT_EQ(l.server.received().find("GOT "), std::string::npos);
  const std::string err = l.process->err();
  EXPECT_NE(err.find("clipboard image skipped: not base64"), std::string::npos) << err;
  EXPECT_NE(err.find("clipboard image skipped: data URL without a comma"), std::string::npos);
  EXPECT_NE(err.find("clipboard image skipped: not an image\n"), std::string::npos);
}

// 8192 x 4096 makes 128 MiB of pixels: placed whole, last row first.
TEST(ClipboardWire, LargeImagesArePlacedWhole) {
  ASSERT_TRUE(platform::ensure_gdiplus());
  constexpr int w = 8192, h = 4096;
  std::wstring file;
  {
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    bitmap.SetPixel(0, 0, Gdiplus::Color(255, 1, 2, 3));
    bitmap.SetPixel(w - 1, h - 1, Gdiplus::Color(255, 4, 5, 6));
    wchar_t dir[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, dir);
    file = std::wstring(dir) + L"vorlix-clip-large.png";
    ASSERT_EQ(bitmap.Save(file.c_str(), platform::png_encoder(), nullptr), Gdiplus::Ok);
  }
  clip_launcher l(env_list{{L"VORLIX_LAUNCHER_DEBUG", L"1"}});
  l.write("\t\t" + wire_path(file) + "\tlarge");
  EXPECT_EQ(clipboard_text(), L"large");
  const auto dib = clipboard_bytes(CF_DIB);
  ASSERT_GE(dib.size(), 40u + std::size_t{w} * h * 4) << l.process->err();
  BITMAPINFOHEADER header{};
  std::memcpy(&header, dib.data(), sizeof header);
  EXPECT_EQ(header.biWidth, w);
  EXPECT_EQ(header.biHeight, h);
  const unsigned char* last_row_end = dib.data() + 40 + (std::size_t{w} - 1) * 4;  // (w-1, h-1), B G R A
  EXPECT_EQ(last_row_end[0], 6);
  EXPECT_EQ(last_row_end[2], 4);
  const unsigned char* first_row_start = dib.data() + 40 + std::size_t{w} * 4 * (h - 1);  // (0, 0)
  EXPECT_EQ(first_row_start[0], 3);
  EXPECT_EQ(first_row_start[2], 1);
  EXPECT_EQ(l.quit(), 0u);
  DeleteFileW(file.c_str());
}

void write_from_here(const wchar_t* text) {
  open_clipboard c;
  ASSERT_TRUE(c.ok);
  EmptyClipboard();
  std::size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(h), text, bytes);
  GlobalUnlock(h);
  SetClipboardData(CF_UNICODETEXT, h);
}

TEST(ClipboardWire, WatchReportsOtherWritesOnceAndStopsOnZeroNegativeOrText) {
  headless_launcher l;
  // A query is answered on the thread that handles CLIPWATCH, after the lines before it.
  int asked = 0;
  auto landed = [&] {
    const std::string id = "sync" + std::to_string(++asked);
    l.send("GET " + id + " nothing");
    EXPECT_EQ(l.server.read_line(wire_wait).value_or("<none>"), "GOT " + id + " null");  // nothing before it
  };
  write_from_here(L"before the watch");  // never reported: the watch starts after it
  l.send("CLIPWATCH 25");
  landed();
  EXPECT_FALSE(l.server.read_line(200));  // a few checks' time
  // Another process's write moves the number more than once (emptying, then each format),
  // and a check may fall between those steps: every report is then a newer number than
  // the last, never one twice, and the last is the number the write ended on.
  const DWORD before = GetClipboardSequenceNumber();
  write_from_here(L"from another process");
  const DWORD written = GetClipboardSequenceNumber();
  ASSERT_GT(written, before);
  DWORD last = before;
  while (last != written) {
    auto line = l.server.read_until("CLIPCHANGE ", wire_wait);
    ASSERT_TRUE(line) << "last reported " << last << ", written " << written;
    EXPECT_EQ(line->substr(line->size() - 2), " 0");
    const DWORD n = static_cast<DWORD>(std::stoul(line->substr(11)));
    ASSERT_GT(n, last) << *line;
    ASSERT_LE(n, written) << *line;
    last = n;
  }
  EXPECT_FALSE(l.server.read_line(300));  // nothing more once the write was reported

  l.send("CLIPWRITE mine");
  auto line = l.server.read_until("CLIPCHANGE ", wire_wait);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->substr(line->size() - 2), " 1");

  for (const char* stop : {"CLIPWATCH 0", "CLIPWATCH -5", "CLIPWATCH soon"}) {
    l.send("CLIPWATCH 25");
    Sleep(100);
    l.send(stop);
    landed();
    write_from_here(L"unwatched");
    EXPECT_FALSE(l.server.read_line(300)) << stop;
  }
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
}  // namespace vorlix::testing
