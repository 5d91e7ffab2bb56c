/*
 * Runs the server end of a byte-mode named pipe with overlapped calls, so that waits can be
 * bounded and one thread can read while another writes. The constructor creates the first
 * instance, accept waits for a client on it, and read_some then moves bytes into buffer_, from
 * which read_line cuts lines and read_until picks one by prefix. received_ keeps all input, while
 * buffer_ loses what has been handed out. ended_ marks a failed or closed pipe, as opposed to a
 * mere time-out.
 */
#include "peer/peer.h"

namespace vorlix::peer {
namespace {

constexpr DWORD kBufferSize = 64 * 1024;

// Waits for an overlapped operation up to `wait_ms`, cancelling it on time-out so the
// OVERLAPPED can go out of scope; returns GetOverlappedResult's verdict.
bool finish(HANDLE h, OVERLAPPED& ov, DWORD wait_ms, DWORD* moved, HANDLE also = nullptr) {
  HANDLE waits[2] = {ov.hEvent, also};
  // If both are signalled the lower index wins, so a completed operation still counts when the
  // watched process has just ended.
  const DWORD r = WaitForMultipleObjects(also ? 2 : 1, waits, FALSE, wait_ms);
  if (r != WAIT_OBJECT_0) CancelIoEx(h, &ov);
  // TRUE also waits for a cancellation to land; until then the system may still write to ov and
  // the caller's buffer. A cancelled operation fails with ERROR_OPERATION_ABORTED.
  return GetOverlappedResult(h, &ov, moved, TRUE) != FALSE;
}

struct event {
  HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~event() {
    if (h) CloseHandle(h);
  }
};

}  // namespace

pipe_server::pipe_server(std::wstring name, DWORD max_instances)
    : name_(std::move(name)), max_instances_(max_instances) {
  handle_ = create_instance(true);
  if (handle_ == INVALID_HANDLE_VALUE) create_error_ = GetLastError();
}

pipe_server::~pipe_server() { close(); }

HANDLE pipe_server::create_instance(bool first) {
  DWORD open_mode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED;
  if (first) open_mode |= FILE_FLAG_FIRST_PIPE_INSTANCE;  // never join someone else's pipe
  return CreateNamedPipeW(name_.c_str(), open_mode,
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                          max_instances_, kBufferSize, kBufferSize, 0, nullptr);
}

bool pipe_server::add_instance() {
  HANDLE h = create_instance(false);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Spares are just held open until close(); accepting, reading and writing use handle_ alone.
  spares_.push_back(h);
  return true;
}

bool pipe_server::accept(DWORD timeout_ms, const child* watch) {
  if (!ok()) return false;
  event ev;
  if (!ev.h) return false;
  OVERLAPPED ov{};
  ov.hEvent = ev.h;
  if (ConnectNamedPipe(handle_, &ov)) return true;
  switch (GetLastError()) {
    case ERROR_PIPE_CONNECTED:
      return true;
    case ERROR_NO_DATA:  // connected and already gone: reading will show the end
      return true;
    case ERROR_IO_PENDING: {
      DWORD ignored = 0;
      // A watched process that ends cuts the wait short, so an early exit doesn't cost the full
      // time-out.
      return finish(handle_, ov, timeout_ms, &ignored, watch ? watch->process() : nullptr);
    }
    default:
      return false;
  }
}

bool pipe_server::read_some(DWORD wait_ms) {
  char chunk[kBufferSize];
  event ev;
  if (!ev.h) return false;
  OVERLAPPED ov{};
  ov.hEvent = ev.h;
  DWORD n = 0;
  if (!ReadFile(handle_, chunk, sizeof chunk, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING) {
    ended_ = true;
    return false;
  }
  if (!finish(handle_, ov, wait_ms, &n)) {
    // Aborted means finish() ran out of time and cancelled the read: the pipe is still up and a
    // later read may succeed.
    if (GetLastError() != ERROR_OPERATION_ABORTED) ended_ = true;
    return false;
  }
  buffer_.append(chunk, n);
  received_.append(chunk, n);
  return n > 0;
}

std::optional<std::string> pipe_server::read_line(DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    // The buffer is searched before ended_ and the clock are looked at, so lines that have already
    // arrived come out even with a time-out of 0 or after the pipe has ended.
    const auto lf = buffer_.find('\n');
    if (lf != std::string::npos) {
      std::string line = buffer_.substr(0, lf);
      buffer_.erase(0, lf + 1);
      bool passed = false;
      // A line that starts with one of the pass_over_ entries is set aside in passed_over_, and
      // the search goes on under the same deadline.
      for (const auto& p : pass_over_) passed = passed || line.compare(0, p.size(), p) == 0;
      if (!passed) return line;
      passed_over_.push_back(std::move(line));
      continue;
    }
    if (ended_ || !ok()) return std::nullopt;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return std::nullopt;
    read_some(static_cast<DWORD>(deadline - now));
  }
}

std::optional<std::string> pipe_server::read_until(std::string_view prefix, DWORD timeout_ms,
                                                   std::vector<std::string>* skipped) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    auto line = read_line(now >= deadline ? 0 : static_cast<DWORD>(deadline - now));
    if (!line) return std::nullopt;
    if (line->compare(0, prefix.size(), prefix) == 0) return line;
    if (skipped) skipped->push_back(std::move(*line));
  }
}

bool pipe_server::write(std::string_view bytes) {
  if (!ok()) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    event ev;
    if (!ev.h) return false;
    OVERLAPPED ov{};
    ov.hEvent = ev.h;
    DWORD n = 0;
    // 150000 bytes go out as 65536, 65536 and 18928. Each piece is waited for without a time
    // limit, so a client that stops reading can hold the caller here.
    const DWORD count = static_cast<DWORD>(bytes.size() - done > kBufferSize ? kBufferSize : bytes.size() - done);
    if (!WriteFile(handle_, bytes.data() + done, count, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING)
      return false;
    if (!GetOverlappedResult(handle_, &ov, &n, TRUE) || n == 0) return false;
    done += n;
  }
  return true;
}

void pipe_server::close() {
  for (HANDLE h : spares_) CloseHandle(h);
  spares_.clear();
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  // Makes a second close harmless, such as the destructor's after an explicit one, and turns ok()
  // checks against further use.
  handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace vorlix::peer
