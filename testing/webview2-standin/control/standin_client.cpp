#include "standin_client.h"

#include <string>

namespace vorlix::standin {

// Registering, restoring and deleting all open this key with KEY_WOW64_32KEY; they must agree on
// that view, or one would miss what another wrote.
const wchar_t* const runtime_client_key =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

std::wstring pipe_name(DWORD pid) { return L"\\\\.\\pipe\\vorlix-standin-" + std::to_wstring(pid); }

std::optional<client> client::connect(DWORD pid, DWORD timeout_ms) {
  return connect_name(pipe_name(pid), timeout_ms);
}

// Tries at least once, even with a time-out of 0, and retries after any error, so a pipe that
// doesn't exist yet is waited for as well.
std::optional<client> client::connect_name(const std::wstring& pipe, DWORD timeout_ms) {
  const ULONGLONG until = GetTickCount64() + timeout_ms;
  for (;;) {
    HANDLE h = CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) return client(h);
    DWORD err = GetLastError();
    if (GetTickCount64() >= until) return std::nullopt;
    // WaitNamedPipeW helps just while the pipe exists but is busy; for a missing pipe it returns
    // at once, so the other branch sleeps to avoid spinning.
    if (err == ERROR_PIPE_BUSY) WaitNamedPipeW(pipe.c_str(), 100);
    else Sleep(20);
  }
}

// The source gives up its handle, so exactly one of the two closes it.
client::client(client&& other) noexcept : pipe_(other.pipe_) { other.pipe_ = INVALID_HANDLE_VALUE; }

client& client::operator=(client&& other) noexcept {
  if (this != &other) {
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
    pipe_ = other.pipe_;
    other.pipe_ = INVALID_HANDLE_VALUE;
  }
  return *this;
}

client::~client() {
  if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
}

// Adds the LF that ends the request, so json_line must not contain a raw one. An empty result
// stands for a missing pipe, a failed write or an end before the answer's LF.
std::string client::request(const std::string& json_line) {
  if (pipe_ == INVALID_HANDLE_VALUE) return {};
  std::string out = json_line + "\n";
  DWORD written = 0;
  if (!WriteFile(pipe_, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) || written != out.size())
    return {};
  std::string line;
  char buf[4096];
  DWORD got = 0;
  // One answer per request and none unasked, so nothing follows the answer's LF: reading
  // in blocks never swallows the next answer (byte reads cost seconds on large states).
  while (ReadFile(pipe_, buf, sizeof buf, &got, nullptr) && got > 0) {
    line.append(buf, got);
    // A long answer spans several reads: 10000 bytes need at least three, and the LF shows up at
    // the end of the last.
    if (line.back() == '\n') {
      line.pop_back();
      return line;
    }
  }
  return {};
}

// Callers get an object in either case: an empty or unreadable answer becomes
// {"ok":false,"error":"channel"}, since empty text doesn't parse.
json::value client::call(const std::string& json_line) {
  bool ok = false;
  json::value v = json::parse(request(json_line), &ok);
  if (ok) return v;
  json::value err = json::value::make_object();
  err.set("ok", json::value::from_bool(false));
  err.set("error", json::value::from_string("channel"));
  return err;
}

std::wstring standin_dir() {
  std::string dir = VORLIX_STANDIN_DIR;
  // Widens byte by byte, which is right for ASCII paths only.
  std::wstring w(dir.begin(), dir.end());
  for (auto& ch : w)
    if (ch == L'/') ch = L'\\';
  return w;
}

namespace {

std::wstring standin_dll() { return standin_dir() + L"\\EmbeddedBrowserWebView.dll"; }

// Starts at 3 to step over a root such as C:\, so path must be absolute with a drive letter.
// C:\a\b creates C:\a, then C:\a\b; folders that already exist are fine.
bool make_dirs(const std::wstring& path) {
  for (std::size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == L'\\') {
      std::wstring part = path.substr(0, i);
      if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
  }
  return true;
}

}  // namespace

// The same DLL serves as the loader under another name; FALSE lets it overwrite an older copy.
bool place_loader(const std::wstring& dir) {
  return CopyFileW(standin_dll().c_str(), (dir + L"\\WebView2Loader.dll").c_str(), FALSE) != 0;
}

// Returns the version folder, not the DLL's own folder two levels below it, or an empty string if
// a step fails.
std::wstring build_runtime_layout(const std::wstring& root, const std::wstring& version) {
  std::wstring folder = root + L"\\" + version;
  std::wstring dll_dir = folder + L"\\EBWebView\\x64";
  if (!make_dirs(dll_dir)) return {};
  if (!CopyFileW(standin_dll().c_str(), (dll_dir + L"\\EmbeddedBrowserWebView.dll").c_str(), FALSE)) return {};
  return folder;
}

registered_runtime::registered_runtime(HKEY hive, const std::wstring& folder) : hive_(hive) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(hive, runtime_client_key, 0, nullptr, 0, KEY_READ | KEY_WRITE | KEY_WOW64_32KEY, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return;
  wchar_t buf[1024];
  DWORD size = sizeof buf, type = 0;
  if (RegQueryValueExW(key, L"EBWebView", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    had_value_ = true;
    // size is in bytes and may include the terminator: 8 bytes give four characters, and the loop
    // strips trailing nulls.
    previous_.assign(buf, size / sizeof(wchar_t));
    while (!previous_.empty() && previous_.back() == L'\0') previous_.pop_back();
  }
  // ok_ records that the new value was written; without it the destructor leaves the registry
  // alone. The size counts the terminator, as REG_SZ expects.
  ok_ = RegSetValueExW(key, L"EBWebView", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
}

registered_runtime::~registered_runtime() {
  if (!ok_) return;
  // There was no earlier string to put back, so the value is removed instead.
  if (!had_value_) {
    unregister_runtime(hive_);
    return;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(hive_, runtime_client_key, 0, KEY_WRITE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return;
  RegSetValueExW(key, L"EBWebView", 0, REG_SZ, reinterpret_cast<const BYTE*>(previous_.c_str()),
                 static_cast<DWORD>((previous_.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// Deletes the value and leaves the key in place. A key that can't be opened ends the call without
// a report.
void unregister_runtime(HKEY hive) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(hive, runtime_client_key, 0, KEY_WRITE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, L"EBWebView");
  RegCloseKey(key);
}

}  // namespace vorlix::standin
