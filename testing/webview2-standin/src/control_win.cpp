// The control channel's pipe server. Requests are carried out on the thread that made the
// first environment, between its messages.
//
// Its threads are parkable (parkable_thread.h): every wait also waits on the stop event,
// so a FreeLibrary stops them and closes every pipe instance. Each thread listens on one
// instance, serves the client that connects and listens again; when it takes a client
// and no other thread is listening, it starts one more, so threads grow to the peak number
// of clients and never exit.
#include <atomic>
#include <memory>
#include <mutex>

#include "loop.h"
#include "ops.h"
#include "parkable_thread.h"
#include "state.h"

namespace vorlix::standin {

namespace {

HWND control_window = nullptr;
std::wstring control_pipe;
std::atomic<int> listening{0};

struct job {
  std::string line;
  std::string answer;
  HANDLE done = nullptr;
  std::once_flag once;
  ~job() {
    if (done) CloseHandle(done);
  }
};

// An event-handle owner for one overlapped operation at a time.
struct overlapped_io {
  OVERLAPPED ov{};
  overlapped_io() { ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~overlapped_io() {
    if (ov.hEvent) CloseHandle(ov.hEvent);
  }
  // Waits for an operation that returned `started`; false on failure or stop (cancelled).
  bool finish(HANDLE pipe, BOOL started, HANDLE stop, DWORD* bytes) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return false;
    HANDLE both[2] = {ov.hEvent, stop};
    if (WaitForMultipleObjects(2, both, FALSE, INFINITE) != WAIT_OBJECT_0) {
      CancelIoEx(pipe, &ov);
      GetOverlappedResult(pipe, &ov, bytes, TRUE);
      return false;
    }
    return GetOverlappedResult(pipe, &ov, bytes, FALSE) != FALSE;
  }
};

std::string run_on_ui(const std::string& line, HANDLE stop) {
  auto j = std::make_shared<job>();
  j->line = line;
  j->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool posted = loop::post_to(control_window, [j] {
    handle_request(j->line, [j](std::string answer) {
      std::call_once(j->once, [&] {
        j->answer = std::move(answer);
        SetEvent(j->done);
      });
    });
  });
  if (!posted) return R"({"ok":false,"error":"no control thread"})";
  HANDLE both[2] = {j->done, stop};
  if (WaitForMultipleObjects(2, both, FALSE, 30000) != WAIT_OBJECT_0)
    return R"({"ok":false,"error":"control thread busy"})";
  return j->answer;
}

bool write_all(HANDLE pipe, const std::string& text, HANDLE stop) {
  std::size_t at = 0;
  while (at < text.size()) {
    overlapped_io io;
    DWORD written = 0;
    BOOL started = WriteFile(pipe, text.data() + at, static_cast<DWORD>(text.size() - at), nullptr, &io.ov);
    if (!io.finish(pipe, started, stop, &written) || written == 0) return false;
    at += written;
  }
  return true;
}

void serve_client(HANDLE pipe, HANDLE stop) {
  std::string buffer;
  char chunk[4096];
  for (;;) {
    overlapped_io io;
    DWORD got = 0;
    BOOL started = ReadFile(pipe, chunk, sizeof chunk, nullptr, &io.ov);
    if (!io.finish(pipe, started, stop, &got) || got == 0) return;
    buffer.append(chunk, got);
    // A request line never gets this long; a client sending one is dropped.
    if (buffer.size() > (16u << 20) && buffer.find('\n') == std::string::npos) return;
    std::size_t nl;
    while ((nl = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (!write_all(pipe, run_on_ui(line, stop) + "\n", stop)) return;
    }
  }
}

void serve(HANDLE stop);

void start_server_thread() {
  // Counted before it runs, so the thread that took a client does not start a second one.
  ++listening;
  if (!parkable_thread::start(serve)) --listening;
}

void serve(HANDLE stop) {
  bool counted = true;  // start_server_thread counted this thread as listening
  while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
    if (!counted) ++listening;
    counted = false;
    HANDLE pipe = CreateNamedPipeW(control_pipe.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                   PIPE_UNLIMITED_INSTANCES, 1 << 16, 1 << 16, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
      --listening;
      if (WaitForSingleObject(stop, 100) != WAIT_TIMEOUT) return;
      continue;
    }
    overlapped_io io;
    DWORD ignored = 0;
    BOOL started = ConnectNamedPipe(pipe, &io.ov);
    bool connected = (!started && GetLastError() == ERROR_PIPE_CONNECTED) || io.finish(pipe, started, stop, &ignored);
    if (--listening == 0 && connected) start_server_thread();
    if (connected) serve_client(pipe, stop);
    DisconnectNamedPipe(pipe);
    CloseHandle(pipe);
  }
}

}  // namespace

void start_control_channel() {
  if (control_window) return;
  control_window = loop::current();
  std::string name = env_text("VORLIX_STANDIN_PIPE");
  control_pipe = name.empty() ? L"\\\\.\\pipe\\vorlix-standin-" + std::to_wstring(GetCurrentProcessId())
                              : std::wstring(name.begin(), name.end());
  start_server_thread();
}

}  // namespace vorlix::standin
