// The backend side of the wire, for tests and scripts: a pipe server, a child process
// with captured output, and a few text helpers. Windows only; independent of the
// launcher's own code so that it does not share its faults.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vorlix::peer {

std::string to_utf8(std::wstring_view s);
std::wstring to_utf16(std::string_view s);

// "\\.\pipe\<prefix>-<pid>-<counter>-<ticks>": unique within the machine for this run.
std::wstring unique_pipe_name(std::wstring_view prefix = L"vorlix-peer");

// A file beside the running executable (where the launcher and test programs live).
std::wstring beside_me(std::wstring_view file_name);

// Text written through the C runtime's text mode (CRLF) with plain LF line ends.
std::string crlf_to_lf(std::string_view s);

// One argument quoted so that CommandLineToArgvW and the C runtime give it back unchanged.
std::wstring quote_arg(std::wstring_view arg);

class child;

// The server end of one named pipe: duplex, byte mode, overlapped, local clients only.
// The first instance carries the conversation; add_instance() leaves spare instances
// listening for extra clients (PIPELOCK, hand-offs).
class pipe_server {
 public:
  explicit pipe_server(std::wstring name = unique_pipe_name(),
                       DWORD max_instances = PIPE_UNLIMITED_INSTANCES);
  ~pipe_server();
  pipe_server(const pipe_server&) = delete;
  pipe_server& operator=(const pipe_server&) = delete;

  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  DWORD create_error() const { return create_error_; }
  const std::wstring& name() const { return name_; }
  std::string name_utf8() const { return to_utf8(name_); }
  HANDLE handle() const { return handle_; }

  // One more listening instance, owned until close(); false when the pipe allows no more.
  bool add_instance();

  // Waits for a client on the first instance. With `watch`, gives up early when that
  // process ends first.
  bool accept(DWORD timeout_ms, const child* watch = nullptr);

  // The next line without its LF; nullopt on time-out or once the client has gone
  // (then ended() is true). Bytes that arrive during a time-out are kept.
  std::optional<std::string> read_line(DWORD timeout_ms);
  // Reads lines until one starts with `prefix`; lines passed over go to `skipped`.
  std::optional<std::string> read_until(std::string_view prefix, DWORD timeout_ms,
                                        std::vector<std::string>* skipped = nullptr);
  // Lines that start with one of these are not returned by read_line (nor read_until) but
  // kept in passed_over(): reports a test is not about (window state, for instance).
  void pass_over(std::vector<std::string> prefixes) { pass_over_ = std::move(prefixes); }
  const std::vector<std::string>& passed_over() const { return passed_over_; }
  // True once the client closed its end (or the pipe failed).
  bool ended() const { return ended_; }
  // Every byte read so far, exactly as it came.
  const std::string& received() const { return received_; }
  // Bytes read but not yet returned as a line.
  const std::string& pending() const { return buffer_; }

  // Raw bytes, nothing added. Safe from one thread while another reads.
  bool write(std::string_view bytes);
  bool write_line(std::string_view line) { return write(std::string(line) + "\n"); }

  // Closes every instance; the client reads what is buffered, then sees the end.
  void close();

 private:
  bool read_some(DWORD wait_ms);
  HANDLE create_instance(bool first);

  std::wstring name_;
  DWORD max_instances_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DWORD create_error_ = 0;
  std::vector<HANDLE> spares_;
  std::string buffer_;
  std::string received_;
  std::vector<std::string> pass_over_;
  std::vector<std::string> passed_over_;
  bool ended_ = false;
};

struct launch {
  std::wstring exe;
  std::vector<std::wstring> args;
  std::vector<std::pair<std::wstring, std::wstring>> set_env;
  std::vector<std::wstring> unset_env;
  // Capture stdout/stderr (readable with out()/err()); otherwise they go to ours.
  bool capture = true;
  // Bytes for its stdin, which then ends; without it stdin is the null device.
  std::optional<std::string> input;
};

// A started process in a kill-on-close job (its own children die with it). Destruction
// kills whatever is still running.
class child {
 public:
  // The exit code kill() gives; not STILL_ACTIVE, so a killed child never looks alive.
  static constexpr DWORD killed_exit_code = 0xDEAD;

  explicit child(const launch& how);
  ~child();
  child(const child&) = delete;
  child& operator=(const child&) = delete;

  bool ok() const { return process_ != nullptr; }
  DWORD start_error() const { return start_error_; }
  DWORD pid() const { return pid_; }
  HANDLE process() const { return process_; }

  // The exit code, or nullopt while it still runs after `timeout_ms`. Once it has exited,
  // the captured output is complete (short of grandchildren holding the pipes).
  std::optional<DWORD> wait(DWORD timeout_ms);
  bool running() const;
  void kill();

  std::string out() const;
  std::string err() const;

 private:
  void drain(HANDLE pipe, std::string* sink);

  HANDLE process_ = nullptr;
  HANDLE job_ = nullptr;
  DWORD pid_ = 0;
  DWORD start_error_ = 0;
  mutable std::mutex mutex_;
  std::string out_;
  std::string err_;
  int drained_ = 0;
  std::condition_variable drained_cv_;
  std::thread out_reader_;
  std::thread err_reader_;
  std::thread in_writer_;
};

}  // namespace vorlix::peer
