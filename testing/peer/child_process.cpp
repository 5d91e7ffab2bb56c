/*
 * Starts a Windows process with a chosen environment, optional input and captured output, and ends
 * it together with its descendants. The constructor prepares a job and the standard handles,
 * creates the process suspended, puts it in the job and only then lets it run. Threads feed stdin
 * and collect stdout and stderr; the readers share the strings and a counter under mutex_, which
 * wait() uses to let the output finish. The destructor ends the process and closes the job before
 * joining the threads.
 */
#include <algorithm>
#include <chrono>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#include <map>

#include "peer/peer.h"

namespace vorlix::peer {
namespace {

// Only one child is started at a time, so inheritable pipe ends meant for one child never
// leak into another (which would keep its output open after it exits).
std::mutex g_start_mutex;

// Windows ignores case in variable names, so "Path" and "PATH" must be one entry; setting either
// replaces the value of the other.
struct ci_less {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
      return std::towupper(x) < std::towupper(y);
    });
  }
};

std::wstring environment_block(const launch& how) {
  std::map<std::wstring, std::wstring, ci_less> vars;
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (const wchar_t* p = env; *p; p += wcslen(p) + 1) {
      std::wstring entry(p);
      // Names may start with '=' (the per-drive current directories).
      const auto eq = entry.find(L'=', 1);
      if (eq == std::wstring::npos) continue;
      // An entry "=C:=C:\dir" gives the name "=C:" and the value "C:\dir".
      vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    FreeEnvironmentStringsW(env);
  }
  // Removal comes first, so a name that is in both lists ends up set.
  for (const auto& name : how.unset_env) vars.erase(name);
  for (const auto& [name, value] : how.set_env) vars[name] = value;
  std::wstring block;
  for (const auto& [name, value] : vars) {
    block += name;
    block += L'=';
    block += value;
    block += L'\0';
  }
  // An empty string ends the block, after the terminator of the last entry.
  block += L'\0';
  return block;
}

// The caller owns the copy and must close it. Null comes back when there is no such handle or it
// cannot be duplicated.
HANDLE inheritable_copy(HANDLE h) {
  HANDLE copy = nullptr;
  if (h == nullptr || h == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

// Takes addresses so that each variable is nulled, which makes a second close of it do nothing.
void close_all(std::initializer_list<HANDLE*> hs) {
  for (HANDLE* h : hs) {
    if (*h != nullptr && *h != INVALID_HANDLE_VALUE) CloseHandle(*h);
    *h = nullptr;
  }
}

}  // namespace

child::child(const launch& how) {
  std::wstring cmdline = quote_arg(how.exe);
  for (const auto& a : how.args) cmdline += L" " + quote_arg(a);
  std::wstring env = environment_block(how);

  job_ = CreateJobObjectW(nullptr, nullptr);
  if (job_) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the last handle to the job ends every process still in it.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }

  std::lock_guard<std::mutex> lock(g_start_mutex);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in = nullptr, in_w = nullptr;
  if (how.input) {
    if (!CreatePipe(&in, &in_w, &inherit, 0)) {
      start_error_ = GetLastError();
      return;
    }
    // The child must not inherit our write end: it would then hold its own stdin open and never
    // see the end of input.
    SetHandleInformation(in_w, HANDLE_FLAG_INHERIT, 0);
  } else {
    in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  }
  HANDLE out_r = nullptr, out_w = nullptr, err_r = nullptr, err_w = nullptr;
  if (how.capture) {
    if (!CreatePipe(&out_r, &out_w, &inherit, 0) || !CreatePipe(&err_r, &err_w, &inherit, 0)) {
      start_error_ = GetLastError();
      close_all({&in, &in_w, &out_r, &out_w, &err_r, &err_w});
      return;
    }
    SetHandleInformation(out_r, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_r, HANDLE_FLAG_INHERIT, 0);
  } else {
    out_w = inheritable_copy(GetStdHandle(STD_OUTPUT_HANDLE));
    err_w = inheritable_copy(GetStdHandle(STD_ERROR_HANDLE));
  }

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out_w;
  si.hStdError = err_w;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, hence the mutable buffer. Starting suspended
  // leaves the child no time to start a process of its own before it is in the job.
  const BOOL started = CreateProcessW(how.exe.c_str(), cmdline.data(), nullptr, nullptr, TRUE,
                                      CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, env.data(), nullptr, &si, &pi);
  // Read before close_all(), whose calls could overwrite the last error.
  if (!started) start_error_ = GetLastError();
  // The child has its own copies now. If ours stayed open, the readers would never see the end of
  // the pipes.
  close_all({&in, &out_w, &err_w});
  if (!started) {
    close_all({&in_w, &out_r, &err_r});
    return;
  }
  if (job_) AssignProcessToJobObject(job_, pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
  if (in_w) {
    // A large input can fill the pipe and block, so it is written on a separate thread, from a
    // copy that outlives how. Closing the handle is what ends the child's stdin.
    in_writer_ = std::thread([in_w, data = *how.input] {
      DWORD n = 0;
      if (!data.empty()) WriteFile(in_w, data.data(), static_cast<DWORD>(data.size()), &n, nullptr);
      CloseHandle(in_w);
    });
  }
  if (how.capture) {
    out_reader_ = std::thread([this, out_r] { drain(out_r, &out_); });
    err_reader_ = std::thread([this, err_r] { drain(err_r, &err_); });
  }
}

child::~child() {
  kill();
  // The job's close kills grandchildren too, which ends the readers' pipes.
  if (job_) CloseHandle(job_);
  // The threads use members of this object, so all must be done before those are destroyed.
  if (in_writer_.joinable()) in_writer_.join();
  if (out_reader_.joinable()) out_reader_.join();
  if (err_reader_.joinable()) err_reader_.join();
  if (process_) CloseHandle(process_);
}

void child::drain(HANDLE pipe, std::string* sink) {
  char chunk[4096];
  DWORD n = 0;
  // The read fails once the last write end is closed. It blocks outside the lock, so out() and
  // err() can be called meanwhile.
  while (ReadFile(pipe, chunk, sizeof chunk, &n, nullptr) && n > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    sink->append(chunk, n);
  }
  CloseHandle(pipe);
  std::lock_guard<std::mutex> lock(mutex_);
  ++drained_;
  drained_cv_.notify_all();
}

std::optional<DWORD> child::wait(DWORD timeout_ms) {
  // A child that was never started gives nullopt as well.
  if (!process_ || WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  // Let the readers take the last bytes; a grandchild holding the pipe must not stall us.
  const int readers = (out_reader_.joinable() ? 1 : 0) + (err_reader_.joinable() ? 1 : 0);
  std::unique_lock<std::mutex> lock(mutex_);
  // May add up to two seconds to the caller's time-out. Without capture there are no readers, so
  // the condition holds at once.
  drained_cv_.wait_for(lock, std::chrono::seconds(2), [&] { return drained_ >= readers; });
  return code;
}

bool child::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

void child::kill() {
  if (running()) {
    TerminateProcess(process_, killed_exit_code);
    // Termination is asynchronous; waiting makes it likely that the process is gone on return.
    WaitForSingleObject(process_, 5000);
  }
}

std::string child::out() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::string child::err() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return err_;
}

}  // namespace vorlix::peer
