// Speech, sound, capture, thumbnails, the audio tap and user verification through a
// headless launcher: what the backend reads back on the wire.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/gdiplus_session_win.h"
#include "services/capture/capture_text.h"
#include "headless_fixture.h"
#include "launch_fixture.h"

using namespace vorlix::testing;

namespace {

// The JSON string value of "key" in a flat answer (no escapes beyond \\ and \").
std::string string_field(const std::string& json, const std::string& key) {
  std::size_t at = json.find("\"" + key + "\":\"");
  if (at == std::string::npos) return {};
  std::string out;
  for (std::size_t i = at + key.size() + 4; i < json.size() && json[i] != '"'; ++i) {
    if (json[i] == '\\' && i + 1 < json.size()) ++i;
    out += json[i];
  }
  return out;
}

std::string read_file(const std::wstring& path) {
  std::string out;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return out;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
  CloseHandle(f);
  return out;
}

const std::string png_signature("\x89PNG\r\n\x1a\n", 8);

TEST(MediaHeadless, VoicesSpeechAndSounds) {
  headless_launcher l;
  l.send("VOICES v1");
  auto voices = l.next();
  ASSERT_TRUE(voices);
  EXPECT_EQ(voices->rfind("GOT v1 {\"ok\":true,\"voices\":[{\"id\":\"", 0), 0u) << *voices;
  EXPECT_NE(voices->find("Wine Default Voice"), std::string::npos) << *voices;
  // The engine cannot speak here (Speak fails): the request says so instead of succeeding.
  l.send("SAY s1 hello\t\t1.0");
  EXPECT_EQ(l.next(), "GOT s1 {\"ok\":false,\"error\":\"speech unavailable\"}");
  // Choosing the installed voice and a rate first changes nothing about that.
  l.send("SAY s3 hello\tWine Default Voice\t0.25");
  EXPECT_EQ(l.next(), "GOT s3 {\"ok\":false,\"error\":\"speech unavailable\"}");
  // No space after the id: ignored. SAYSTOP answers nothing.
  l.send("SAY s2");
  l.send("SAYSTOP");
  l.send("SOUND b1");
  auto beep = l.next();
  ASSERT_TRUE(beep);
  EXPECT_TRUE(*beep == "GOT b1 {\"ok\":true}" || *beep == "GOT b1 {\"ok\":false}") << *beep;
  l.send("SOUND b2 C:\\\\no\\\\such\\\\sound.wav");
  auto missing = l.next();
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->rfind("GOT b2 {\"ok\":", 0), 0u) << *missing;
  EXPECT_EQ(l.quit(), 0u);
}

// A window of this process painted one colour, on top of everything.
struct painted_window {
  HWND hwnd = nullptr;
  HBRUSH brush = CreateSolidBrush(RGB(12, 200, 99));
  painted_window(int x, int y, int w, int h) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = brush;
    wc.lpszClassName = L"MediaCaptureTarget";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, x, y, w,
                           h, nullptr, nullptr, wc.hInstance, nullptr);
    UpdateWindow(hwnd);
  }
  ~painted_window() {
    DestroyWindow(hwnd);
    DeleteObject(brush);
  }
  void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
};

// How many of the painted window's sample pixels the picture at `path` shows.
int painted_pixels_in(const std::wstring& path, int x0, int y0) {
  Gdiplus::GpBitmap* image = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path.c_str(), &image) != Gdiplus::Ok) return 0;
  int hits = 0;
  for (auto [dx, dy] : {std::pair{1, 1}, {32, 24}, {62, 46}}) {
    Gdiplus::ARGB c = 0;
    Gdiplus::DllExports::GdipBitmapGetPixel(image, x0 + dx, y0 + dy, &c);
    hits += (c & 0xFFFFFF) == 0x0CC863u;
  }
  Gdiplus::DllExports::GdipDisposeImage(image);
  return hits;
}

TEST(MediaHeadless, CaptureWritesTheScreenAsAPng) {
  // Bottom right, on top: out of the way of the windows other tests open meanwhile.
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  const int x0 = w - 80, y0 = h - 60;
  painted_window target(x0, y0, 64, 48);
  ASSERT_NE(target.hwnd, nullptr);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  headless_launcher l;
  std::wstring path;
  int hits = 0;
  // The display is shared with tests running beside this one: a window of theirs may
  // cross ours for a moment, so a few captures are allowed.
  for (int attempt = 0; attempt < 5 && hits < 3; ++attempt) {
    if (!path.empty()) DeleteFileW(path.c_str());
    SetWindowPos(target.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(target.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    for (int i = 0; i < 5; ++i) {
      target.pump();
      Sleep(20);
    }
    l.send("CAPTURE c1");
    auto got = l.next();
    ASSERT_TRUE(got);
    ASSERT_EQ(got->rfind("GOT c1 {\"ok\":true,\"path\":\"", 0), 0u) << *got;
    EXPECT_NE(got->find(",\"width\":" + std::to_string(w) + ",\"height\":" + std::to_string(h) + "}"),
              std::string::npos)
        << *got;
    path = vorlix::peer::to_utf16(string_field(*got, "path"));
    EXPECT_EQ(path.substr(path.size() - 8), L".tmp.png");
    EXPECT_EQ(read_file(path).substr(0, 8), png_signature);
    // The painted window's pixels are in the picture where the window is.
    hits = painted_pixels_in(path, x0, y0);
  }
  EXPECT_EQ(hits, 3);
  DeleteFileW(path.c_str());

  // A second capture gets a file of its own.
  l.send("CAPTURE c2 0");
  auto again = l.next();
  ASSERT_TRUE(again);
  std::wstring second = vorlix::peer::to_utf16(string_field(*again, "path"));
  EXPECT_NE(second, path);
  EXPECT_EQ(read_file(second).substr(0, 8), png_signature);
  DeleteFileW(second.c_str());

  for (const char* index : {"1", "-1"}) {
    l.send(std::string("CAPTURE c3 ") + index);
    EXPECT_EQ(l.next(), "GOT c3 {\"ok\":false,\"error\":\"no such display\"}") << index;
  }
  EXPECT_EQ(l.quit(), 0u);
}

TEST(MediaHeadless, ThumbnailsAnswerWithAPngOrNoThumbnail) {
  std::wstring dir = fresh_dir(L"thumb");
  std::wstring file = dir + L"\\note.txt";
  write_file(file, "some text");
  headless_launcher l;
  std::string escaped;
  for (char c : vorlix::peer::to_utf8(file)) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  // The image fits the asked size (none or 0: the default; at most the largest). Wine's
  // shell always makes 1 x 1, so only the bound can be checked here.
  struct row {
    const char* size;
    unsigned fits;
  };
  for (const row& r : {row{"\t48", 48}, row{"\t0", vorlix::services::capture::default_thumb_size},
                       row{"", vorlix::services::capture::default_thumb_size},
                       row{"\t99999999", vorlix::services::capture::max_thumb_size}}) {
    SCOPED_TRACE(r.size);
    l.send("THUMB t1 " + escaped + r.size);
    auto got = l.next();
    ASSERT_TRUE(got);
    ASSERT_EQ(got->rfind("GOT t1 {\"ok\":true,\"path\":\"", 0), 0u) << *got;
    std::wstring png = vorlix::peer::to_utf16(string_field(*got, "path"));
    const std::string bytes = read_file(png);
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), png_signature);
    auto be32 = [&](std::size_t at) {
      return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
             (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
             (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
             static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
    };
    const unsigned width = be32(16), height = be32(20);  // the IHDR chunk
    EXPECT_GE(width, 1u);
    EXPECT_GE(height, 1u);
    EXPECT_LE(width, r.fits);
    EXPECT_LE(height, r.fits);
    DeleteFileW(png.c_str());
  }
  l.send("THUMB t2 C:\\\\no\\\\such\\\\file.txt\t64");
  EXPECT_EQ(l.next(), "GOT t2 {\"ok\":false,\"error\":\"no thumbnail\"}");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(MediaHeadless, AudioTapFailsWithoutALoopbackDevice) {
  headless_launcher l;
  l.send("AUDIOTAP STOP");  // nothing running: no answer
  l.send("AUDIOTAP a1 window\t0\t80");
  EXPECT_EQ(l.next(), "GOT a1 {\"ok\":false,\"code\":\"unsupported\",\"message\":\"unknown audioTap scope\"}");
  l.send("AUDIOTAP a2 system\t1\t5");
  auto failed = l.next();
  ASSERT_TRUE(failed);
  // Without a sound server Wine has no default endpoint; with one, loopback itself fails.
  bool known = false;
  for (const char* m : {"MMDeviceEnumerator unavailable", "no default render device", "IAudioClient activation failed",
                        "GetMixFormat failed", "IAudioClient Initialize (loopback) failed",
                        "IAudioCaptureClient unavailable", "IAudioClient Start failed"})
    known |= *failed == std::string("GOT a2 {\"ok\":false,\"code\":\"failed\",\"message\":\"") + m + "\"}";
  EXPECT_TRUE(known) << *failed;
  // "app" takes the same road; a stop after a failed start joins the ended worker.
  l.send("AUDIOTAP a3 app");
  auto app = l.next();
  ASSERT_TRUE(app);
  EXPECT_EQ(app->substr(7), failed->substr(7)) << *app;
  l.send("AUDIOTAP STOP");
  l.send("AUTH u1");
  EXPECT_EQ(l.next(), "GOT u1 {\"ok\":false}");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(MediaHeadless, VerificationPdfAndFindWithoutAWebView) {
  headless_launcher l;
  // No verifier here (no Windows Runtime classes): false, without a prompt.
  l.send("AUTH u1 Unlock\\nthe vault");
  EXPECT_EQ(l.next(), "GOT u1 {\"ok\":false}");
  l.send("PDF p1 C:\\\\out.pdf");
  EXPECT_EQ(l.next(), "GOT p1 {\"ok\":false,\"error\":\"WebView2 runtime too old for PrintToPdf\"}");
  // Find answers go through the reply routing: a "q" id becomes a GOT with its digits.
  l.send("FIND q17 needle\t1\t0");
  EXPECT_EQ(l.next(), "GOT 17 {\"found\":false}");
  l.send("STOPFIND q18");
  EXPECT_EQ(l.next(), "GOT 18 true");
  // Taskbar decorations without a main window do nothing and answer nothing.
  l.send("BADGE 3");
  l.send("PROGRESS 0.5");
  l.send("ATTENTION 1");
  l.send("APPICON");
  l.send("AUTH u2");
  EXPECT_EQ(l.next(), "GOT u2 {\"ok\":false}");
  EXPECT_EQ(l.quit(), 0u);
}

}  // namespace
