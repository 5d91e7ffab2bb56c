// Owners for kernel handles, LocalAlloc'd blocks, menus, icons and GDI objects. Windows only.
#pragma once
#include <windows.h>

#include <utility>

namespace vorlix::win {

// A kernel handle closed with CloseHandle. Both null and INVALID_HANDLE_VALUE mean "none",
// so it can hold what CreateFileW and CreateEventW return alike.
class unique_handle {
 public:
  unique_handle() = default;
  explicit unique_handle(HANDLE h) noexcept : h_(h) {}
  unique_handle(const unique_handle&) = delete;
  unique_handle& operator=(const unique_handle&) = delete;
  unique_handle(unique_handle&& o) noexcept : h_(o.release()) {}
  unique_handle& operator=(unique_handle&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~unique_handle() { reset(); }

  HANDLE get() const noexcept { return h_; }
  bool valid() const noexcept { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  explicit operator bool() const noexcept { return valid(); }

  HANDLE release() noexcept { return std::exchange(h_, nullptr); }
  void reset(HANDLE h = nullptr) noexcept {
    HANDLE old = std::exchange(h_, h);
    if (old != nullptr && old != INVALID_HANDLE_VALUE) CloseHandle(old);
  }
  // For out-parameters: frees what is held and hands out the slot.
  HANDLE* put() noexcept {
    reset();
    return &h_;
  }

 private:
  HANDLE h_ = nullptr;
};

// A block the system allocated with LocalAlloc (SDDL conversions, SID strings, ...).
template <class T>
class unique_local {
 public:
  unique_local() = default;
  explicit unique_local(T p) noexcept : p_(p) {}
  unique_local(const unique_local&) = delete;
  unique_local& operator=(const unique_local&) = delete;
  unique_local(unique_local&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  unique_local& operator=(unique_local&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~unique_local() { reset(); }

  T get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept {
    if (p_ != nullptr) LocalFree(reinterpret_cast<HLOCAL>(p_));
    p_ = nullptr;
  }
  T* put() noexcept {
    reset();
    return &p_;
  }

 private:
  T p_ = nullptr;
};

// A user or GDI handle with its own free function (menus, icons, bitmaps, DCs, ...).
template <class H, auto Free>
class unique_object {
 public:
  unique_object() = default;
  explicit unique_object(H h) noexcept : h_(h) {}
  unique_object(const unique_object&) = delete;
  unique_object& operator=(const unique_object&) = delete;
  unique_object(unique_object&& o) noexcept : h_(o.release()) {}
  unique_object& operator=(unique_object&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~unique_object() { reset(); }

  H get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return h_ != nullptr; }
  H release() noexcept { return std::exchange(h_, nullptr); }
  void reset(H h = nullptr) noexcept {
    H old = std::exchange(h_, h);
    if (old) Free(old);
  }

 private:
  H h_ = nullptr;
};

using unique_menu = unique_object<HMENU, &DestroyMenu>;
using unique_icon = unique_object<HICON, &DestroyIcon>;
using unique_bitmap = unique_object<HBITMAP, [](HBITMAP b) { DeleteObject(b); }>;

}  // namespace vorlix::win
