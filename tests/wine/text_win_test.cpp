/*
 * Checks the Windows string helpers against the system's own functions: strings made by combase
 * and the COM allocator are converted to UTF-8, and quoted arguments are split again by
 * CommandLineToArgvW.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win_strings.h"

#include <shellapi.h>

using namespace vorlix::text;

namespace {
using create_fn = HRESULT(WINAPI*)(PCWSTR, UINT32, HSTRING*);
using delete_fn = HRESULT(WINAPI*)(HSTRING);

// Gives null when the DLL or the export is missing. The module is not freed, so the pointer stays
// valid.
template <class Fn>
Fn combase(const char* name) {
  HMODULE m = LoadLibraryW(L"combase.dll");
  return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// A COM getter's result is released with CoTaskMemFree, so it must come from the matching
// allocator. The size includes the NUL.
LPWSTR task_copy(const wchar_t* s) {
  auto bytes = (wcslen(s) + 1) * sizeof(wchar_t);
  auto* p = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  std::memcpy(p, s, bytes);
  return p;
}
}  // namespace

TEST(HstringToUtf8, ConvertsAndHandlesNone) {
  auto create = combase<create_fn>("WindowsCreateString");
  auto destroy = combase<delete_fn>("WindowsDeleteString");
  ASSERT_TRUE(create && destroy);
  HSTRING h = nullptr;
  ASSERT_EQ(create(L"caf\u00e9", 4, &h), S_OK);
  EXPECT_EQ(hstring_to_utf8(h), "caf\xC3\xA9");
  destroy(h);
  EXPECT_EQ(hstring_to_utf8(nullptr), "");
  // h is already deleted and serves only as a non-null value.
  EXPECT_EQ(hstring_to_utf8(h, nullptr), "");  // no buffer function: nothing read
}

TEST(ComStringToUtf8, SuccessFailureAndNone) {
  EXPECT_EQ(com_string_to_utf8([](LPWSTR* out) { *out = task_copy(L"name\u00e9"); return S_OK; }),
            "name\xC3\xA9");
  // A failing getter that still hands back memory: result empty, memory freed.
  EXPECT_EQ(com_string_to_utf8([](LPWSTR* out) { *out = task_copy(L"x"); return E_FAIL; }), "");
  EXPECT_EQ(com_string_to_utf8([](LPWSTR* out) { *out = nullptr; return S_OK; }), "");
}

TEST(CmdlineQuote, SurvivesTheSystemSplitter) {
  const std::wstring args[] = {
      L"", L"plain", L"a b", L"C:\\My Dir\\", L"a\"b", L"\\\"", L"\\\\\"\\", L"tab\there",
      L"\"\"", L"x\\\\", L"a\\\\b c", L"\"quoted arg\"", L" ", L"trailing\\ ",
  };
  for (const auto& arg : args) {
    std::wstring line = L"prog.exe " + cmdline_quote(arg) + L" next";
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_TRUE(argv);
    ASSERT_EQ(count, 3) << utf16_to_utf8(line);
    EXPECT_EQ(std::wstring(argv[1]), arg) << utf16_to_utf8(line);
    EXPECT_EQ(std::wstring(argv[2]), L"next");
    LocalFree(argv);
  }
}
