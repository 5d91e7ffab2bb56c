#pragma once

#include <windows.h>

namespace vorlix::platform {

// The clipboard is one lock for the whole desktop: held for exactly one scope, so an early
// return or an exception can never leave it open for every other program.
class clipboard_session {
 public:
  explicit clipboard_session(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~clipboard_session() {
    if (open_) CloseClipboard();
  }
  clipboard_session(const clipboard_session&) = delete;
  clipboard_session& operator=(const clipboard_session&) = delete;

  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

}  // namespace vorlix::platform
