// The page's screencast frames: decoded off the UI thread (GDI+), the last one kept, so a
// repaint never waits for the browser. One decoder thread serves every page: a parkable
// thread (parkable_thread.h), so the DLL's unload stops it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace vorlix::standin::real {

class frame_painter {
 public:
  frame_painter();
  ~frame_painter();  // the decoder lets go of this painter's frames
  frame_painter(const frame_painter&) = delete;
  frame_painter& operator=(const frame_painter&) = delete;

  // The window repainted when a frame is ready (any thread).
  void set_window(HWND w);
  // A frame's base64 image (JPEG or PNG), from the reader thread; a newer one replaces an
  // older one that was not decoded yet.
  void push(std::string base64);
  // Paints the last frame stretched over client; false when there is none.
  bool paint(HDC dc, const RECT& client);

  int frames() const;
  double first_frame_ms() const;  // from construction; 0 before a frame
  double last_decode_ms() const;
  // The colour of one pixel of the last frame (frame coordinates), for tests; false if none.
  bool pixel(int x, int y, COLORREF* out);

  struct store;  // what the decoder shares with the painter

 private:
  std::shared_ptr<store> store_;
};

}  // namespace vorlix::standin::real
