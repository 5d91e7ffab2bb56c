/*
 * Serves text requests over a named pipe, one per connection. The first registration starts a
 * detached thread; serve reads a message, dispatch picks the handler by its first word, and the
 * handler's return value is the answer. handlers_lock guards the map both sides use.
 */
#include "control_pipe_win.h"

#include <windows.h>
#include <objbase.h>

#include <map>
#include <mutex>
#include <thread>

#include "journal_win.h"

namespace vorlix::doubles {

namespace {

std::mutex handlers_lock;
std::map<std::string, std::string (*)(const std::string&)>& handlers() {
  static auto* h = new std::map<std::string, std::string (*)(const std::string&)>();
  return *h;
}

std::string dispatch(const std::string& request) {
  const std::size_t space = request.find(' ');
  const std::string word = request.substr(0, space);
  std::string (*handler)(const std::string&) = nullptr;
  {
    std::lock_guard<std::mutex> hold(handlers_lock);
    auto it = handlers().find(word);
    if (it != handlers().end()) handler = it->second;
  }
  if (!handler) return "error unknown request";
  // Called after the lock is released, so a handler may itself register words.
  return handler(space == std::string::npos ? std::string() : request.substr(space + 1));
}

void serve() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const std::wstring name = L"\\\\.\\pipe\\vorlix-doubles-" + std::to_wstring(GetCurrentProcessId());
  for (;;) {
    HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                   PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
      journal("doubles control pipe failed " + std::to_string(GetLastError()));
      return;
    }
    // A client that connects before this call makes it fail with ERROR_PIPE_CONNECTED, yet is
    // connected.
    if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
      std::string request;
      char buf[4096];
      DWORD n = 0;
      // A message longer than buf comes in pieces: 5000 bytes arrive as 4096 with ERROR_MORE_DATA,
      // then 904.
      for (;;) {
        BOOL ok = ReadFile(pipe, buf, sizeof buf, &n, nullptr);
        request.append(buf, n);
        if (ok || GetLastError() != ERROR_MORE_DATA) break;
      }
      std::string answer = dispatch(request);
      DWORD written = 0;
      WriteFile(pipe, answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr);
      // Waits until the client has read the answer, since disconnecting discards unread data.
      FlushFileBuffers(pipe);
      DisconnectNamedPipe(pipe);
    }
    CloseHandle(pipe);
  }
}

}  // namespace

void on_control_request(const std::string& word, std::string (*handler)(const std::string& rest)) {
  bool start = false;
  {
    std::lock_guard<std::mutex> hold(handlers_lock);
    // Tested under the lock before inserting, so a single caller sees the map empty and starts the
    // thread.
    start = handlers().empty();
    handlers()[word] = handler;
  }
  if (start) std::thread(serve).detach();
}

}  // namespace vorlix::doubles
