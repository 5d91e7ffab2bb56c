// A movable global memory block owned until the clipboard takes it.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstring>

namespace vorlix::services::clipboard {

class global_block {
 public:
  explicit global_block(std::size_t bytes) : h_(bytes ? GlobalAlloc(GMEM_MOVEABLE, bytes) : nullptr) {}
  global_block(const void* data, std::size_t bytes) : global_block(bytes) {
    if (void* p = lock()) {
      std::memcpy(p, data, bytes);
      unlock();
    } else if (h_) {
      GlobalFree(h_);
      h_ = nullptr;
    }
  }
  ~global_block() {
    if (h_) GlobalFree(h_);
  }
  global_block(const global_block&) = delete;
  global_block& operator=(const global_block&) = delete;

  explicit operator bool() const { return h_ != nullptr; }
  void* lock() { return h_ ? GlobalLock(h_) : nullptr; }
  void unlock() { GlobalUnlock(h_); }
  // Ownership leaves this object (to the clipboard, or to a stream).
  HGLOBAL release() {
    HGLOBAL h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  HGLOBAL h_;
};

}  // namespace vorlix::services::clipboard
