// A Windows Runtime string owned for one call, made and freed through the entry points
// looked up in combase.dll (core/winrt.h): nothing links against combase.
#pragma once
#include <string_view>

#include "platform/winrt.h"

namespace vorlix::platform::winrt_abi {

class hstring {
 public:
  // Empty (null) when the runtime is not loaded or the string cannot be made.
  explicit hstring(std::wstring_view s) {
    if (platform::winrt_status() != platform::winrt_state::loaded) return;
    if (FAILED(platform::winrt().create_string(s.data(), static_cast<UINT32>(s.size()), &h_))) h_ = nullptr;
  }
  // Takes a string the runtime handed out.
  static hstring adopt(HSTRING h) {
    hstring s;
    s.h_ = h;
    return s;
  }
  ~hstring() {
    if (h_) platform::winrt().delete_string(h_);
  }
  hstring(hstring&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  hstring(const hstring&) = delete;
  hstring& operator=(const hstring&) = delete;
  hstring& operator=(hstring&&) = delete;

  HSTRING get() const { return h_; }
  // An empty string is the null handle too: only a failed creation of a non-empty text
  // is a failure.
  bool made_from(std::wstring_view s) const { return h_ != nullptr || s.empty(); }

 private:
  hstring() = default;
  HSTRING h_ = nullptr;
};

}  // namespace vorlix::platform::winrt_abi
