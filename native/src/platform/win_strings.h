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

struct co_task_free {
  void operator()(void* p) const { CoTaskMemFree(p); }
};

// `get` is any callable HRESULT(LPWSTR*) that returns a CoTaskMemAlloc'ed string,
// e.g. [&](LPWSTR* out) { return cookie->get_Name(out); }. Empty when it fails or
// returns none; the memory is freed either way.
template <class Getter>
std::string com_string_to_utf8(Getter&& get) {
  LPWSTR raw = nullptr;
  HRESULT hr = get(&raw);
  std::unique_ptr<wchar_t, co_task_free> owned(raw);
  if (FAILED(hr) || !raw) return {};
  return utf16_to_utf8(raw);
}

}  // namespace vorlix::text
