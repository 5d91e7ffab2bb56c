#include "frame_painter_win.h"

// WIN32_LEAN_AND_MEAN leaves out what GDI+ needs (PROPID).
#include <objidl.h>
#include <propidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <cstring>

#include "cdp/base64.h"

namespace vorlix::standin::real {

namespace {

bool gdiplus_ready() {
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // Kept for the process: frames may be decoded until it ends.
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

}  // namespace

frame_painter::frame_painter() {
  QueryPerformanceFrequency(&frequency_);
  QueryPerformanceCounter(&started_);
  decoder_ = std::thread([this] { run(); });
}

frame_painter::~frame_painter() {
  {
    std::lock_guard<std::mutex> lock(in_mutex_);
    stop_ = true;
  }
  in_cv_.notify_all();
  if (decoder_.joinable()) decoder_.join();
}

void frame_painter::push(std::string base64) {
  {
    std::lock_guard<std::mutex> lock(in_mutex_);
    pending_ = std::move(base64);
    has_pending_ = true;
  }
  in_cv_.notify_one();
}

void frame_painter::run() {
  for (;;) {
    std::string data;
    {
      std::unique_lock<std::mutex> lock(in_mutex_);
      in_cv_.wait(lock, [this] { return stop_ || has_pending_; });
      if (stop_) return;
      data.swap(pending_);
      has_pending_ = false;
    }
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!decode(data, &w, &h, &pixels)) continue;
    QueryPerformanceCounter(&t1);
    {
      std::lock_guard<std::mutex> lock(frame_mutex_);
      width_ = w;
      height_ = h;
      pixels_.swap(pixels);
    }
    decode_ms_ = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(frequency_.QuadPart);
    if (frames_++ == 0)
      first_ms_ = 1000.0 * static_cast<double>(t1.QuadPart - started_.QuadPart) / static_cast<double>(frequency_.QuadPart);
    if (HWND target = window_.load()) InvalidateRect(target, nullptr, FALSE);
  }
}

bool frame_painter::decode(const std::string& base64, int* w, int* h, std::vector<std::uint32_t>* pixels) {
  std::string bytes;
  if (!vorlix::cdp::base64_decode(base64, &bytes) || bytes.empty() || !gdiplus_ready()) return false;
  IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  if (!stream) return false;
  Gdiplus::GpBitmap* bitmap = nullptr;
  bool ok = Gdiplus::DllExports::GdipCreateBitmapFromStream(stream, &bitmap) == Gdiplus::Ok && bitmap;
  stream->Release();
  if (!ok) return false;
  UINT width = 0, height = 0;
  Gdiplus::DllExports::GdipGetImageWidth(bitmap, &width);
  Gdiplus::DllExports::GdipGetImageHeight(bitmap, &height);
  Gdiplus::GpRect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data{};
  ok = width > 0 && height > 0 &&
       Gdiplus::DllExports::GdipBitmapLockBits(bitmap, &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) ==
           Gdiplus::Ok;
  if (ok) {
    pixels->resize(static_cast<std::size_t>(width) * height);
    for (UINT y = 0; y < height; ++y)
      std::memcpy(pixels->data() + static_cast<std::size_t>(y) * width,
                  static_cast<const BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride, width * 4u);
    Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap, &data);
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
  }
  Gdiplus::DllExports::GdipDisposeImage(bitmap);
  return ok;
}

bool frame_painter::paint(HDC dc, const RECT& client) {
  std::lock_guard<std::mutex> lock(frame_mutex_);
  if (width_ <= 0 || height_ <= 0) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width_;
  bi.bmiHeader.biHeight = -height_;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  int cw = client.right - client.left, ch = client.bottom - client.top;
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, client.left, client.top, cw, ch, 0, 0, width_, height_, pixels_.data(), &bi, DIB_RGB_COLORS,
                SRCCOPY);
  return true;
}

bool frame_painter::pixel(int x, int y, COLORREF* out) {
  std::lock_guard<std::mutex> lock(frame_mutex_);
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  *out = RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
  return true;
}

}  // namespace vorlix::standin::real
