// The control channel's pipe server. Requests are carried out on the thread that made the
// first environment, between its messages.
#include <atomic>
#include <memory>
#include <mutex>

#include "loop.h"
#include "ops.h"
#include "state.h"

namespace vorlix::standin {

namespace {

HWND control_window = nullptr;
std::wstring control_pipe;

struct job {
  std::string line;
  std::string answer;
  HANDLE done = nullptr;
  std::once_flag once;
  ~job() {
    if (done) CloseHandle(done);
  }
};

std::string run_on_ui(const std::string& line) {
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
  if (WaitForSingleObject(j->done, 30000) != WAIT_OBJECT_0) return R"({"ok":false,"error":"control thread busy"})";
  return j->answer;
}

DWORD WINAPI serve_client(void* p) {
  HANDLE pipe = static_cast<HANDLE>(p);
  std::string buffer;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) {
    buffer.append(chunk, got);
    // A request line never gets this long; a client sending one is dropped.
    if (buffer.size() > (16u << 20) && buffer.find('\n') == std::string::npos) break;
    std::size_t nl;
    while ((nl = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::string answer = run_on_ui(line) + "\n";
      DWORD written = 0;
      if (!WriteFile(pipe, answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr)) goto done;
    }
  }
done:
  DisconnectNamedPipe(pipe);
  CloseHandle(pipe);
  return 0;
}

DWORD WINAPI serve(void*) {
  for (;;) {
    HANDLE pipe = CreateNamedPipeW(control_pipe.c_str(), PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                   PIPE_UNLIMITED_INSTANCES, 1 << 16, 1 << 16, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
      Sleep(100);
      continue;
    }
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
      CloseHandle(pipe);
      continue;
    }
    HANDLE t = CreateThread(nullptr, 0, serve_client, pipe, 0, nullptr);
    if (t) CloseHandle(t);
    else CloseHandle(pipe);
  }
}

}  // namespace

void start_control_channel() {
  if (control_window) return;
  control_window = loop::current();
  std::string name = env_text("VORLIX_STANDIN_PIPE");
  control_pipe = name.empty() ? L"\\\\.\\pipe\\vorlix-standin-" + std::to_wstring(GetCurrentProcessId())
                              : std::wstring(name.begin(), name.end());
  HANDLE t = CreateThread(nullptr, 0, serve, nullptr, 0, nullptr);
  if (t) CloseHandle(t);
}

}  // namespace vorlix::standin
