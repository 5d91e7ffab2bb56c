// The pipe link to the backend: the process-wide pipe handle and write mutex, transfers,
// framed lines, replies, the peer check, PIPELOCK and the hand-off write.
#include "wire/link.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/debug_log.h"
#include "text/text.h"
#include "platform/sid.h"
#include "platform/win_handle.h"

namespace vorlix::wire {
namespace {

// Set once on the main thread before any other thread runs; never closed or replaced, so
// after a break every transfer on it simply fails.
HANDLE g_pipe = INVALID_HANDLE_VALUE;

// Lines wait here for the one thread that is writing; it sends everything queued at that
// moment in one transfer, so lines that pile up during a write cost one more write, not
// one each. Sequence numbers tell a waiting sender when its own line has gone.
struct write_queue {
  std::mutex mutex;
  std::condition_variable written;
  std::string queued;
  bool writing = false;
  std::uint64_t queued_upto = 0;
  std::uint64_t written_upto = 0;
};
write_queue g_writes;

constexpr int kConnectAttempts = 50;
constexpr int kHandoffAttempts = 5;
constexpr DWORD kChunk = 1u << 30;  // one transfer's byte count must fit a DWORD
constexpr std::size_t kKeptBuffer = std::size_t{64} << 10;

// Writes every byte or stops at the first failed transfer; nothing is retried.
void write_all(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::size_t rest = size - done;
    const DWORD count = rest > kChunk ? kChunk : static_cast<DWORD>(rest);
    unsigned long moved = 0;
    if (!pipe_transfer(true, const_cast<char*>(data + done), count, &moved)) return;
    done += moved;
  }
}

void pipelock_failed(const std::string& pipe_name, DWORD code) {
  if (code != 0) std::fprintf(stderr, "launcher: PIPELOCK %s failed (%lu)\n", pipe_name.c_str(), code);
}

// One event per transfer in flight lets the reader's pending read and other threads' writes
// overlap. Events are kept for the next transfer (it resets its event as it starts): making
// and closing one each time costs two more system calls a transfer. The pool is never freed,
// since a detached reader may still return its event while the process exits; the system
// closes the events with the process.
class event_pool {
 public:
  win::unique_handle take() {
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        win::unique_handle h = std::move(free_.back());
        free_.pop_back();
        return h;
      }
    }
    return win::unique_handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  }
  void give(win::unique_handle h) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(h));
  }

 private:
  std::mutex mutex_;
  std::vector<win::unique_handle> free_;
};

event_pool& events() {
  static event_pool* pool = new event_pool;
  return *pool;
}

class pooled_event {
 public:
  pooled_event() : h_(events().take()) {}
  ~pooled_event() {
    if (h_) events().give(std::move(h_));
  }
  pooled_event(const pooled_event&) = delete;
  pooled_event& operator=(const pooled_event&) = delete;
  HANDLE get() const { return h_.get(); }

 private:
  win::unique_handle h_;
};

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

void report_dropped_line() {
  platform::debug_line("launcher: dropped a wire line with a raw line break\n");
}

// Queues one framed line. With no writer at work this thread becomes it and writes until
// the queue is empty; otherwise it waits for its line to be written, unless `wait` is false
// (then the writer at work, which only stops on an empty queue, takes the line along).
void queue_line(std::string_view line, bool wait) {
  std::unique_lock lock(g_writes.mutex);
  if (g_pipe == INVALID_HANDLE_VALUE) return;
  g_writes.queued.append(line).push_back('\n');
  const std::uint64_t mine = ++g_writes.queued_upto;
  if (g_writes.writing) {
    if (wait) g_writes.written.wait(lock, [&] { return g_writes.written_upto >= mine; });
    return;
  }
  g_writes.writing = true;
  std::string batch;
  while (!g_writes.queued.empty()) {
    // The two buffers trade places each round; one that held a large line is let go
    // rather than kept as the queue's for the rest of the process.
    batch.clear();
    if (batch.capacity() > kKeptBuffer) std::string().swap(batch);
    batch.swap(g_writes.queued);
    const std::uint64_t upto = g_writes.queued_upto;
    lock.unlock();
    write_all(batch.data(), batch.size());
    lock.lock();
    g_writes.written_upto = upto;
    g_writes.written.notify_all();
  }
  g_writes.writing = false;
}

}  // namespace

bool connect(const std::string& pipe_name) {
  const std::wstring name = text::utf8_to_utf16(pipe_name);
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    win::unique_handle h(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (h) {
      // The token goes out right after this, so a server of another user ends it here.
      if (!peer_check(h.get())) return false;
      g_pipe = h.release();
      return true;
    }
    if (GetLastError() == ERROR_PIPE_BUSY) {
      WaitNamedPipeW(name.c_str(), 1000);
    } else {
      Sleep(100);
    }
  }
  return false;
}

bool pipe_transfer(bool write, void* buffer, unsigned long count, unsigned long* moved) {
  if (moved != nullptr) *moved = 0;
  if (g_pipe == INVALID_HANDLE_VALUE) return false;
  pooled_event event;
  if (!event.get()) return false;
  OVERLAPPED ov{};
  ov.hEvent = event.get();
  const BOOL started = write ? WriteFile(g_pipe, buffer, count, nullptr, &ov)
                             : ReadFile(g_pipe, buffer, count, nullptr, &ov);
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  DWORD n = 0;
  if (!GetOverlappedResult(g_pipe, &ov, &n, TRUE)) return false;
  if (moved != nullptr) *moved = n;
  return n > 0;
}

void send_greeting(const std::string& token) {
  // A token with a line break would split the first line; the backend gets no greeting.
  if (has_line_break(token)) {
    report_dropped_line();
  } else {
    const std::string line = "HELLO " + token + "\n";
    write_all(line.data(), line.size());
  }
  // Children started later must not inherit the secret; clear the CRT's copy too.
  _wputenv(L"VORLIX_PIPE_TOKEN=");
  SetEnvironmentVariableW(L"VORLIX_PIPE_TOKEN", nullptr);
}

void send_line(std::string_view line) {
  if (has_line_break(line)) {
    report_dropped_line();
    return;
  }
  queue_line(line, true);
}

void send_line_nowait(std::string_view line) {
  if (has_line_break(line)) {
    report_dropped_line();
    return;
  }
  queue_line(line, false);
}

void finish_writes(unsigned long ms) {
  std::unique_lock lock(g_writes.mutex);
  const std::uint64_t upto = g_writes.queued_upto;
  g_writes.written.wait_for(lock, std::chrono::milliseconds(ms), [&] { return g_writes.written_upto >= upto; });
}

void send_got(std::string_view id, std::string_view json) {
  std::string line;
  line.reserve(4 + id.size() + 1 + json.size());
  line.append("GOT ").append(id).append(" ").append(json);
  send_line(line);
}

void send_unsupported(std::string_view id) {
  send_got(id, "{\"ok\":false,\"error\":\"unsupported on windows\"}");
}

bool peer_check(void* pipe) {
  ULONG pid = 0;
  if (!GetNamedPipeServerProcessId(static_cast<HANDLE>(pipe), &pid) || pid == 0) return false;
  win::unique_handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  return platform::same_sid(platform::process_user_sid(process.get()), platform::own_user_sid());
}

void pipe_lock(const std::string& pipe_name) {
  platform::sid_bytes own = platform::own_user_sid();
  win::unique_local<LPWSTR> sid_text;
  if (own.empty() || !ConvertSidToStringSidW(own.data(), sid_text.put())) {
    std::fputs("launcher: PIPELOCK: no user SID\n", stderr);
    return;
  }
  const std::wstring sddl = L"D:P(D;;GA;;;NU)(A;;GA;;;" + std::wstring(sid_text.get()) + L")(A;;GA;;;SY)";
  win::unique_local<PSECURITY_DESCRIPTOR> sd;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, sd.put(), nullptr) ||
      !GetSecurityDescriptorDacl(sd.get(), &present, &dacl, &defaulted)) {
    std::fputs("launcher: PIPELOCK: bad SDDL\n", stderr);
    return;
  }
  const std::wstring name = text::utf8_to_utf16(pipe_name);
  win::unique_handle h(CreateFileW(name.c_str(), WRITE_DAC | READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!h) {
    pipelock_failed(pipe_name, GetLastError());
    return;
  }
  if (!peer_check(h.get())) {
    h.reset();
    pipelock_failed(pipe_name, ERROR_ACCESS_DENIED);
    return;
  }
  const DWORD rc = SetSecurityInfo(h.get(), SE_KERNEL_OBJECT,
                                   DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                   nullptr, nullptr, dacl, nullptr);
  h.reset();
  pipelock_failed(pipe_name, rc);
}

int handoff_write(const std::string& pipe_name, std::string_view message) {
  const std::wstring name = text::utf8_to_utf16(pipe_name);
  win::unique_handle h;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < kHandoffAttempts; ++attempt) {
    h.reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (h) break;
    error = GetLastError();
    if (error != ERROR_PIPE_BUSY) break;
    WaitNamedPipeW(name.c_str(), 200);
  }
  if (!h) return error == ERROR_ACCESS_DENIED ? 2 : 1;
  if (!peer_check(h.get())) return 2;
  if (message.size() > MAXDWORD) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(h.get(), message.data(), static_cast<DWORD>(message.size()), &written, nullptr);
  return ok && written == message.size() ? 0 : 1;
}

}  // namespace vorlix::wire
