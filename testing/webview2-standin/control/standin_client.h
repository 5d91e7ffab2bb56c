// Test-side access to the stand-in WebView2 runtime: the control channel client and the
// helpers that place the stand-in where the launcher's discovery looks for it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "json_lite.h"

namespace vorlix::standin {

// Default control pipe of a process: \\.\pipe\vorlix-standin-<pid>.
std::wstring pipe_name(DWORD pid);

class client {
 public:
  // Connects to the pipe of process pid (or the named pipe), retrying until timeout_ms
  // passes; the pipe appears once the process has created its first environment.
  static std::optional<client> connect(DWORD pid, DWORD timeout_ms = 10000);
  static std::optional<client> connect_name(const std::wstring& pipe, DWORD timeout_ms = 10000);

  client(client&& other) noexcept;
  client& operator=(client&& other) noexcept;
  client(const client&) = delete;
  client& operator=(const client&) = delete;
  ~client();

  // Sends one request line, returns the answer line; empty when the channel broke.
  std::string request(const std::string& json_line);
  // request() parsed; a broken channel gives {"ok":false,"error":"channel"}.
  json::value call(const std::string& json_line);

 private:
  explicit client(HANDLE pipe) : pipe_(pipe) {}
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

// Folder holding the built WebView2Loader.dll and EmbeddedBrowserWebView.dll.
std::wstring standin_dir();

// Copies the stand-in into dir as WebView2Loader.dll.
bool place_loader(const std::wstring& dir);

// Makes root\<version>\EBWebView\x64\EmbeddedBrowserWebView.dll; returns root\<version>
// (the value to register), or an empty string on failure.
std::wstring build_runtime_layout(const std::wstring& root, const std::wstring& version);

// Registry key (32-bit view) holding the EBWebView value of an installed runtime.
extern const wchar_t* const runtime_client_key;

// Writes EBWebView = folder in the hive while alive; restores the earlier value (or its
// absence) when destroyed.
class registered_runtime {
 public:
  registered_runtime(HKEY hive, const std::wstring& folder);
  ~registered_runtime();
  registered_runtime(const registered_runtime&) = delete;
  registered_runtime& operator=(const registered_runtime&) = delete;
  bool ok() const { return ok_; }

 private:
  HKEY hive_;
  bool ok_ = false;
  bool had_value_ = false;
  std::wstring previous_;
};

// Removes the EBWebView value from the hive (nothing happens when there is none).
void unregister_runtime(HKEY hive);

}  // namespace vorlix::standin
