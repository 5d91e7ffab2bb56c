/*
 * Converts a runtime string to UTF-8 by borrowing its buffer, with the accessor either passed in
 * or found in combase.dll.
 */
#include "platform/win_strings.h"

#include "platform/system_dll.h"

namespace vorlix::text {

namespace {
string_raw_buffer_fn combase_raw_buffer() {
  // Looked up once; combase stays loaded for the life of the process.
  static const string_raw_buffer_fn fn = [] {
    HMODULE combase = platform::load_system_dll(L"combase.dll");
    // The null result is stored as well, so a missing library gives empty strings from then on.
    if (!combase) return string_raw_buffer_fn{};
    return reinterpret_cast<string_raw_buffer_fn>(
        reinterpret_cast<void*>(GetProcAddress(combase, "WindowsGetStringRawBuffer")));
  }();
  return fn;
}
}  // namespace

std::string hstring_to_utf8(HSTRING s, string_raw_buffer_fn raw_buffer) {
  if (!s || !raw_buffer) return {};
  UINT32 length = 0;
  PCWSTR text = raw_buffer(s, &length);
  if (!text || length == 0) return {};
  // Uses the reported length rather than a terminator, so embedded nulls reach the conversion. The
  // caller still owns the handle.
  return utf16_to_utf8(std::wstring_view(text, length));
}

std::string hstring_to_utf8(HSTRING s) { return hstring_to_utf8(s, combase_raw_buffer()); }

}  // namespace vorlix::text
