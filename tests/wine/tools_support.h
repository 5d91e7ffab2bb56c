// Shared by the process-tool tests: start the launcher and helper programs from bin/,
// capture their output, and play the receiving end of an instance pipe. Paths, quoting
// and pipe names come from the peer library, so they do not share the launcher's faults.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "peer/peer.h"
#include "text/text.h"

namespace tools_test {

inline std::wstring bin_file(const wchar_t* name) { return vorlix::peer::beside_me(name); }

// The folder of bin_file(), without a trailing separator.
inline std::wstring bin_dir() {
  std::wstring dir = vorlix::peer::beside_me(L"");
  if (!dir.empty()) dir.pop_back();
  return dir;
}

inline std::wstring quote(std::wstring_view arg) { return vorlix::peer::quote_arg(arg); }

// A path in the temp folder that is unique to this test process.
inline std::wstring temp_path(const std::wstring& name) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + L"vorlix-tools-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         name;
}

inline std::wstring unique_pipe_name() { return vorlix::peer::unique_pipe_name(L"vorlix-tools"); }

inline std::string read_file(const std::wstring& path) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(f);
  return out;
}

inline bool write_file(const std::wstring& path, std::string_view bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == bytes.size();
}

inline std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Standard-error text as the C runtime's text mode wrote it, with CR LF read as LF.
inline std::string lf_lines(std::string_view s) { return vorlix::peer::crlf_to_lf(s); }

// Polls until the file holds `needle` or the time is up; returns what it last read.
inline std::string wait_for_text(const std::wstring& path, std::string_view needle,
                                 DWORD timeout_ms = 20000) {
  ULONGLONG end = GetTickCount64() + timeout_ms;
  std::string text;
  for (;;) {
    text = read_file(path);
    if (text.find(needle) != std::string::npos || GetTickCount64() > end) return text;
    Sleep(50);
  }
}

// Sets an environment variable for the children this test starts; restores it afterwards.
class scoped_env {
 public:
  scoped_env(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t buf[2048];
    DWORD n = GetEnvironmentVariableW(name, buf, 2048);
    had_ = n > 0 && n < 2048;
    if (had_) old_.assign(buf, n);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~scoped_env() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  const wchar_t* name_;
  bool had_ = false;
  std::wstring old_;
};

// A started process whose standard output and error go to files. Not the peer library's
// child on purpose: that one runs in a kill-on-close job and reads through pipes, while
// these tests need the exact command line given, programs started by --spawn to outlive
// the launcher, kill() to end the launcher alone (so the launcher's own job is what ends
// its children), and output that a surviving grandchild cannot hold open.
class child {
 public:
  // `args` follows the quoted program path on the command line.
  child(const std::wstring& program, const std::wstring& args) {
    static std::atomic<int> counter{0};
    std::wstring tag = std::to_wstring(++counter);
    out_path_ = temp_path(L"out-" + tag + L".txt");
    err_path_ = temp_path(L"err-" + tag + L".txt");
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out = CreateFileW(out_path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             0, nullptr);
    HANDLE err = CreateFileW(err_path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             0, nullptr);
    HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                            OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    std::wstring line = quote(program) + (args.empty() ? L"" : L" " + args);
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &si, &pi_) != FALSE;
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
  }
  ~child() {
    if (started_) {
      if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
      CloseHandle(pi_.hThread);
      CloseHandle(pi_.hProcess);
    }
    DeleteFileW(out_path_.c_str());
    DeleteFileW(err_path_.c_str());
  }
  child(const child&) = delete;
  child& operator=(const child&) = delete;

  bool started() const { return started_; }
  HANDLE process() const { return pi_.hProcess; }
  DWORD pid() const { return pi_.dwProcessId; }

  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD wait(DWORD timeout_ms = 60000) {
    if (!started_) return STILL_ACTIVE;
    WaitForSingleObject(pi_.hProcess, timeout_ms);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }
  void kill() { TerminateProcess(pi_.hProcess, 99); }
  std::string out() const { return read_file(out_path_); }
  std::string err() const { return read_file(err_path_); }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
  std::wstring out_path_, err_path_;
};

inline std::wstring launcher() { return bin_file(L"vorlix-launcher.exe"); }

// Runs the launcher to its end.
struct run_result {
  DWORD code;
  std::string out, err;
  ULONGLONG elapsed_ms;
};
inline run_result run_launcher(const std::wstring& args) {
  ULONGLONG start = GetTickCount64();
  child c(launcher(), args);
  EXPECT_TRUE(c.started());
  DWORD code = c.wait();
  return {code, c.out(), c.err(), GetTickCount64() - start};
}

// The receiving end of an instance pipe: accepts `connections` clients one after another
// and keeps each one's bytes (read until the client closes). Listens from construction.
class pipe_collector {
 public:
  explicit pipe_collector(std::wstring name, int connections = 1) : name_(std::move(name)) {
    pipe_ = CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                             PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
    event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, connections] { serve(connections); });
  }
  ~pipe_collector() {
    join();
    CloseHandle(event_);
    if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
  }
  pipe_collector(const pipe_collector&) = delete;
  pipe_collector& operator=(const pipe_collector&) = delete;

  const std::wstring& name() const { return name_; }
  // Waits for the serving to end (all connections, or 20 s without one).
  const std::vector<std::string>& messages() {
    join();
    return messages_;
  }

 private:
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool accept() {
    OVERLAPPED ov{};
    ov.hEvent = event_;
    ResetEvent(event_);
    if (ConnectNamedPipe(pipe_, &ov)) return true;
    DWORD err = GetLastError();
    if (err == ERROR_PIPE_CONNECTED) return true;
    if (err != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(event_, 20000) != WAIT_OBJECT_0) {
      CancelIoEx(pipe_, &ov);
      DWORD ignored = 0;
      GetOverlappedResult(pipe_, &ov, &ignored, TRUE);
      return false;
    }
    DWORD ignored = 0;
    return GetOverlappedResult(pipe_, &ov, &ignored, FALSE) != FALSE;
  }
  void serve(int connections) {
    if (pipe_ == INVALID_HANDLE_VALUE) return;
    for (int i = 0; i < connections && accept(); ++i) {
      std::string message;
      for (;;) {
        OVERLAPPED ov{};
        ov.hEvent = event_;
        ResetEvent(event_);
        char buf[4096];
        DWORD got = 0;
        if (!ReadFile(pipe_, buf, sizeof buf, nullptr, &ov) && GetLastError() != ERROR_IO_PENDING)
          break;
        if (!GetOverlappedResult(pipe_, &ov, &got, TRUE) || got == 0) break;
        message.append(buf, got);
      }
      messages_.push_back(message);
      DisconnectNamedPipe(pipe_);
    }
  }

  std::wstring name_;
  HANDLE pipe_ = INVALID_HANDLE_VALUE;
  HANDLE event_ = nullptr;
  std::thread thread_;
  std::vector<std::string> messages_;
};

}  // namespace tools_test
