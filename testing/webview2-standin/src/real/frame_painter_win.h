// The page's screencast frames: decoded off the UI thread (GDI+), the last one kept, so a
// repaint never waits for the browser.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlix::standin::real {

class frame_painter {
 public:
  frame_painter();
  ~frame_painter();  // stops and joins the decoder
  frame_painter(const frame_painter&) = delete;
  frame_painter& operator=(const frame_painter&) = delete;

  // The window repainted when a frame is ready (any thread).
  void set_window(HWND w) { window_ = w; }
  // A frame's base64 image (JPEG or PNG), from the reader thread; a newer one replaces an
  // older one that was not decoded yet.
  void push(std::string base64);
  // Paints the last frame stretched over client; false when there is none.
  bool paint(HDC dc, const RECT& client);

  int frames() const { return frames_; }
  double first_frame_ms() const { return first_ms_; }  // from construction; 0 before a frame
  double last_decode_ms() const { return decode_ms_; }
  // The colour of one pixel of the last frame (frame coordinates), for tests; false if none.
  bool pixel(int x, int y, COLORREF* out);

 private:
  void run();
  bool decode(const std::string& base64, int* w, int* h, std::vector<std::uint32_t>* pixels);

  std::atomic<HWND> window_{nullptr};
  std::mutex in_mutex_;
  std::condition_variable in_cv_;
  std::string pending_;
  bool has_pending_ = false;
  bool stop_ = false;

  std::mutex frame_mutex_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;  // BGRA, top-down

  std::atomic<int> frames_{0};
  std::atomic<double> first_ms_{0};
  std::atomic<double> decode_ms_{0};
  LARGE_INTEGER started_{}, frequency_{};
  std::thread decoder_;
};

}  // namespace vorlix::standin::real
