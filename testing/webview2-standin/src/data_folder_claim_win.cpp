#include "data_folder_claim.h"

#include <cwctype>

namespace vorlix::standin {

namespace {

constexpr DWORD claim_size = 8192;

std::wstring canonical_folder(const std::wstring& folder) {
  std::wstring path = folder;
  if (path.empty()) {
    // The runtime's default: "<executable name>.WebView2" beside the executable.
    wchar_t exe[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    path.assign(exe, n < MAX_PATH ? n : 0);
    path += L".WebView2";
  }
  wchar_t full[MAX_PATH * 2];
  DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  if (n > 0 && n < MAX_PATH * 2) path.assign(full, n);
  for (auto& c : path) c = c == L'/' ? L'\\' : static_cast<wchar_t>(towlower(c));
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// Kernel object names cannot hold backslashes; a hash keeps them short as well.
std::wstring object_name(const wchar_t* kind, const std::wstring& folder) {
  unsigned long long h = 1469598103934665603ull;
  for (wchar_t c : folder) {
    h ^= static_cast<unsigned long long>(c);
    h *= 1099511628211ull;
  }
  wchar_t text[32];
  swprintf(text, 32, L"%016llx", h);
  return std::wstring(L"Local\\vorlix-standin-") + kind + L"-" + text;
}

}  // namespace

data_folder_claim::~data_folder_claim() {
  if (mapping_) CloseHandle(mapping_);
}

std::shared_ptr<data_folder_claim> data_folder_claim::take(const std::wstring& folder, const std::string& options) {
  std::wstring key = canonical_folder(folder);
  // One process at a time decides, so a claim is never read half written.
  HANDLE lock = CreateMutexW(nullptr, FALSE, object_name(L"udf-lock", key).c_str());
  if (lock) WaitForSingleObject(lock, 5000);
  std::shared_ptr<data_folder_claim> out;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, claim_size,
                                      object_name(L"udf", key).c_str());
  bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (!mapping) out.reset(new data_folder_claim(nullptr));  // nothing to check against
  if (mapping) {
    if (auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, claim_size))) {
      std::string text = options.substr(0, claim_size - 1);
      if (!existed) {
        text.copy(view, text.size());
        view[text.size()] = '\0';
      }
      bool same = std::string(view, strnlen(view, claim_size)) == text;
      UnmapViewOfFile(view);
      if (same) out.reset(new data_folder_claim(mapping));
    }
    if (!out) CloseHandle(mapping);
  }
  if (lock) {
    ReleaseMutex(lock);
    CloseHandle(lock);
  }
  return out;
}

}  // namespace vorlix::standin
