/*
 * Appends lines to a log file and looks up scripted values, both configured through environment
 * variables. The failure list is parsed on the first lookup and kept for the process;
 * scripted_failure and scripted_number search it and convert the text they find. The remaining
 * helpers turn wide strings, codes and handles into text for journal lines.
 */
#include "journal_win.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace vorlix::doubles {

namespace {

std::wstring environment(const wchar_t* name) {
  wchar_t buf[2048];
  DWORD n = GetEnvironmentVariableW(name, buf, 2048);
  // When the value does not fit, n is the size needed (2048 or more), so the variable counts as
  // unset.
  return n && n < 2048 ? std::wstring(buf, n) : std::wstring();
}

struct entry {
  std::string what, value;
};

const std::vector<entry>& script() {
  static const std::vector<entry> entries = [] {
    std::vector<entry> out;
    std::string all = utf8(environment(L"VORLIX_DOUBLES_FAIL").c_str());
    std::size_t start = 0;
    while (start < all.size()) {
      std::size_t end = all.find(';', start);
      if (end == std::string::npos) end = all.size();
      std::string item = all.substr(start, end - start);
      std::size_t eq = item.find('=');
      // "a=1;b;c=2=3" gives a as "1" and c as "2=3"; b has no '=' and is dropped.
      if (eq != std::string::npos) out.push_back({item.substr(0, eq), item.substr(eq + 1)});
      start = end + 1;
    }
    return out;
  }();
  return entries;
}

const std::string* script_value(const char* what) {
  // The first entry wins when a name is repeated.
  for (const entry& e : script())
    if (e.what == what) return &e.value;
  return nullptr;
}

}  // namespace

void journal(const std::string& line) {
  static const std::wstring path = environment(L"VORLIX_DOUBLES_LOG");
  static std::mutex lock;
  if (path.empty()) return;
  std::lock_guard<std::mutex> hold(lock);
  // FILE_APPEND_DATA puts each write at the file's current end, so no seek is needed.
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  std::string whole = line + "\n";
  DWORD written = 0;
  WriteFile(f, whole.data(), static_cast<DWORD>(whole.size()), &written, nullptr);
  CloseHandle(f);
}

std::optional<HRESULT> scripted_failure(const char* what) {
  const std::string* v = script_value(what);
  if (!v) return std::nullopt;
  // Base 0 accepts the 0x prefix; 0x80004005 becomes a negative HRESULT.
  return static_cast<HRESULT>(std::strtoul(v->c_str(), nullptr, 0));
}

std::optional<long> scripted_number(const char* what) {
  const std::string* v = script_value(what);
  if (!v) return std::nullopt;
  return std::strtol(v->c_str(), nullptr, 10);
}

std::string utf8(const wchar_t* s) {
  if (!s || !*s) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
  // Length -1 makes n count the terminator, so "ab" gives n = 3 and a string of 2.
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::string hex32(unsigned long v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08lx", v);
  return buf;
}

std::string handle_text(const void* handle) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
  return buf;
}

}  // namespace vorlix::doubles
