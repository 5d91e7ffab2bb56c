// UTF-8 out of the two Windows string kinds that WinRT and COM hand back.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <hstring.h>

#include <memory>
#include <string>

#include "text/text.h"

namespace vorlix::text {

using string_raw_buffer_fn = PCWSTR(WINAPI*)(HSTRING, UINT32*);

// Empty for no handle or an empty string. The buffer function is
// WindowsGetStringRawBuffer; the one-argument form looks it up in combase.dll at run
// time (empty result when it is missing) so nothing links against combase.
std::string hstring_to_utf8(HSTRING s, string_raw_buffer_fn raw_buffer);
std::string hstring_to_utf8(HSTRING s);

// The one owner of task memory a COM call hands back (strings, format blocks): freed
// with CoTaskMemFree when the owner goes or is filled again. `put()` is the call's out
// parameter: `get_Name(name.put())`.
template <class T>
class co_task_mem {
 public:
  co_task_mem() = default;
  explicit co_task_mem(T* owned) : p_(owned) {}
  ~co_task_mem() { CoTaskMemFree(p_); }
  co_task_mem(co_task_mem&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  co_task_mem& operator=(co_task_mem&& other) noexcept {
    if (this != &other) {
      CoTaskMemFree(p_);
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  co_task_mem(const co_task_mem&) = delete;
  co_task_mem& operator=(const co_task_mem&) = delete;

  void reset() {
    CoTaskMemFree(p_);
    p_ = nullptr;
  }
  T** put() {
    reset();
    return &p_;
  }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};
using co_task_string = co_task_mem<wchar_t>;

// `get` is any callable HRESULT(LPWSTR*) that returns a CoTaskMemAlloc'ed string,
// e.g. [&](LPWSTR* out) { return cookie->get_Name(out); }. Empty when it fails or
// returns none; the memory is freed either way.
template <class Getter>
std::string com_string_to_utf8(Getter&& get) {
  co_task_string owned;
  HRESULT hr = get(owned.put());
  if (FAILED(hr) || !owned) return {};
  return utf16_to_utf8(owned.get());
}

}  // namespace vorlix::text
