/*
 * Decodes base64 images on one shared thread and keeps each painter's latest picture for painting.
 * push leaves the text in the painter's store, queues that store and wakes the decoder, which
 * swaps in the new pixels and invalidates the window; paint and pixel then read them. The
 * decoder's lock guards the queue and each store's pending text, and frame_mutex guards the size
 * and pixels. Neither lock is held while an image is decoded, so push and paint do not wait for
 * that work.
 */
#include "frame_painter_win.h"

// WIN32_LEAN_AND_MEAN leaves out what GDI+ needs (PROPID).
#include <objidl.h>
#include <propidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "cdp/base64.h"
#include "parkable_thread.h"

namespace vorlix::standin::real {

// Owned jointly by the painter and the decoder, so a decode under way can finish after its painter
// is destroyed.
struct frame_painter::store {
  std::atomic<HWND> window{nullptr};
  // Under the decoder's lock.
  std::string pending;
  // True exactly while this store is in the decoder's queue, which keeps it from being queued
  // twice.
  bool queued = false;

  std::mutex frame_mutex;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // BGRA, top-down

  std::atomic<int> count{0};
  std::atomic<double> first_ms{0};
  std::atomic<double> decode_ms{0};
  LARGE_INTEGER started{}, frequency{};
};

namespace {

bool gdiplus_ready() {
  // Initialised once, even with several threads calling. A failed start is remembered and not
  // tried again.
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // Kept for the process: frames may be decoded until it ends.
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

bool decode(const std::string& base64, int* w, int* h, std::vector<std::uint32_t>* pixels) {
  std::string bytes;
  if (!vorlix::cdp::base64_decode(base64, &bytes) || bytes.empty() || !gdiplus_ready()) return false;
  IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  if (!stream) return false;
  // A plain GDI+ handle with no destructor: once it exists, every path has to reach
  // GdipDisposeImage.
  Gdiplus::GpBitmap* bitmap = nullptr;
  bool ok = Gdiplus::DllExports::GdipCreateBitmapFromStream(stream, &bitmap) == Gdiplus::Ok && bitmap;
  stream->Release();
  if (!ok) return false;
  UINT width = 0, height = 0;
  Gdiplus::DllExports::GdipGetImageWidth(bitmap, &width);
  Gdiplus::DllExports::GdipGetImageHeight(bitmap, &height);
  Gdiplus::GpRect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data{};
  // An empty image is turned down before locking. Asking for 32-bit ARGB makes GDI+ convert
  // whatever format the image had.
  ok = width > 0 && height > 0 &&
       Gdiplus::DllExports::GdipBitmapLockBits(bitmap, &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) ==
           Gdiplus::Ok;
  if (ok) {
    pixels->resize(static_cast<std::size_t>(width) * height);
    // Copied row by row because Stride may be larger than width * 4, or negative for a bottom-up
    // image, while the target rows are packed without gaps.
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


using frames_ptr = std::shared_ptr<frame_painter::store>;

// Never destroyed: the decoder thread parks with it still in use.
struct decoder_state {
  std::mutex lock;
  std::deque<frames_ptr> queue;  // painters with a frame to decode, each once
  HANDLE ready = nullptr;        // auto-reset: something was queued
  // started means a start was attempted, running that it succeeded.
  bool started = false;
  bool running = false;
};
decoder_state& decoder() {
  static auto* d = new decoder_state();
  return *d;
}

void decode_one(frames_ptr f, std::string data) {
  LARGE_INTEGER t0, t1;
  QueryPerformanceCounter(&t0);
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  // A frame that cannot be decoded leaves the previous picture, the count and the timings as they
  // were.
  if (!decode(data, &w, &h, &pixels)) return;
  QueryPerformanceCounter(&t1);
  {
    std::lock_guard<std::mutex> lock(f->frame_mutex);
    f->width = w;
    f->height = h;
    // Swapping keeps the lock short: the old buffer is freed when the function returns, after the
    // lock is released.
    f->pixels.swap(pixels);
  }
  double freq = static_cast<double>(f->frequency.QuadPart);
  f->decode_ms = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / freq;
  if (f->count++ == 0) f->first_ms = 1000.0 * static_cast<double>(t1.QuadPart - f->started.QuadPart) / freq;
  // Only marks the window dirty; the painting happens later on the window's own thread.
  if (HWND target = f->window.load()) InvalidateRect(target, nullptr, FALSE);
}

void run_decoder(HANDLE stop) {
  decoder_state& d = decoder();
  // stop comes first because the wait reports the lowest signalled index, so it wins when both
  // events are set.
  HANDLE both[2] = {stop, d.ready};
  while (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    // Empties the whole queue on one wake, since several SetEvent calls on an auto-reset event can
    // merge into one. Checking stop between frames limits the delay at unload to the decode in
    // progress.
    while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
      frames_ptr f;
      std::string data;
      {
        std::lock_guard<std::mutex> lock(d.lock);
        if (d.queue.empty()) break;
        f = std::move(d.queue.front());
        d.queue.pop_front();
        // Cleared under the same lock that takes the text, so a push arriving during the decode
        // queues the store again and its frame is not lost.
        f->queued = false;
        data.swap(f->pending);
      }
      decode_one(std::move(f), std::move(data));
    }
  }
}

// Started with the first painter; false once the unload began.
bool decoder_running() {
  decoder_state& d = decoder();
  std::lock_guard<std::mutex> lock(d.lock);
  if (!d.started) {
    d.started = true;
    d.ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // A failure here is final: started stays true, so later calls return false without another
    // attempt.
    d.running = d.ready && parkable_thread::start(run_decoder);
  }
  return d.running;
}

}  // namespace

frame_painter::frame_painter() : store_(std::make_shared<store>()) {
  QueryPerformanceFrequency(&store_->frequency);
  QueryPerformanceCounter(&store_->started);
  decoder_running();
}

frame_painter::~frame_painter() {
  // Cleared first, so a decode that finishes later finds no window to invalidate. Removing the
  // queue entry drops a frame nobody will see.
  store_->window = nullptr;
  decoder_state& d = decoder();
  std::lock_guard<std::mutex> lock(d.lock);
  if (!store_->queued) return;
  for (auto it = d.queue.begin(); it != d.queue.end(); ++it)
    if (*it == store_) {
      d.queue.erase(it);
      break;
    }
  store_->queued = false;
}

void frame_painter::set_window(HWND w) { store_->window = w; }

void frame_painter::push(std::string base64) {
  if (!decoder_running()) return;
  decoder_state& d = decoder();
  {
    std::lock_guard<std::mutex> lock(d.lock);
    // Overwrites a frame still waiting. Three pushes while the decoder is busy leave one queue
    // entry holding the third image.
    store_->pending = std::move(base64);
    if (!store_->queued) {
      store_->queued = true;
      d.queue.push_back(store_);
    }
  }
  SetEvent(d.ready);
}

int frame_painter::frames() const { return store_->count; }
double frame_painter::first_frame_ms() const { return store_->first_ms; }
double frame_painter::last_decode_ms() const { return store_->decode_ms; }

bool frame_painter::paint(HDC dc, const RECT& client) {
  store& f = *store_;
  // Held through the drawing, so the decoder cannot swap the pixels while GDI reads them.
  std::lock_guard<std::mutex> lock(f.frame_mutex);
  if (f.width <= 0 || f.height <= 0) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = f.width;
  bi.bmiHeader.biHeight = -f.height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  int cw = client.right - client.left, ch = client.bottom - client.top;
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, client.left, client.top, cw, ch, 0, 0, f.width, f.height, f.pixels.data(), &bi, DIB_RGB_COLORS,
                SRCCOPY);
  return true;
}

bool frame_painter::pixel(int x, int y, COLORREF* out) {
  store& f = *store_;
  std::lock_guard<std::mutex> lock(f.frame_mutex);
  // Before the first frame both sizes are 0, so this also rejects every coordinate.
  if (x < 0 || y < 0 || x >= f.width || y >= f.height) return false;
  // BGRA bytes read as a little-endian number give 0xAARRGGBB: 0xFF102030 is red 0x10, green 0x20,
  // blue 0x30. COLORREF keeps red lowest, so the channels are rebuilt rather than copied.
  std::uint32_t p = f.pixels[static_cast<std::size_t>(y) * f.width + x];
  *out = RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
  return true;
}

}  // namespace vorlix::standin::real
