// vorlix-peer.exe: a backend on stdio. Creates a pipe, starts a program with the pipe name
// in its arguments, relays stdin lines to the pipe and pipe lines to stdout, and exits
// with the program's exit code. Usage in README.md.
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cwchar>

#include "peer/peer.h"

namespace {

using vorlix::peer::to_utf8;

// Returned for bad usage, a pipe that can't be created or a program that can't be started;
// kTimedOut covers a program that was killed for not connecting or not exiting in time.
constexpr int kPeerFailure = 125;
constexpr int kTimedOut = 124;

// An empty pipe makes wmain pick a fresh name. The defaults are repeated in the usage text, so
// change both together.
struct options {
  std::wstring pipe;
  std::vector<std::pair<std::wstring, std::wstring>> set_env;
  std::vector<std::wstring> unset_env;
  DWORD connect_timeout_ms = 30000;
  DWORD linger_ms = 3000;
  DWORD exit_timeout_ms = 10000;
  bool trace = false;
  std::vector<std::wstring> program;  // exe, then its arguments
};

void usage() {
  std::fputs(
      "usage: vorlix-peer.exe [options] [--] <program> [args...]\n"
      "  an argument containing {pipe} gets the pipe name in its place\n"
      "  --pipe NAME          pipe name (default: a fresh \\\\.\\pipe\\vorlix-peer-... name)\n"
      "  --env NAME=VALUE     set in the program's environment (repeatable)\n"
      "  --unset NAME         remove from the program's environment (repeatable)\n"
      "  --connect-timeout MS wait for the program to connect (default 30000)\n"
      "  --linger MS          after stdin ends, wait this long before closing the pipe (default 3000)\n"
      "  --exit-timeout MS    after the pipe ends, wait this long for the exit (default 10000)\n"
      "  --trace              prefix output: '<- ' from the program, '-> ' sent, '-- ' notes\n",
      stderr);
}

// Reads options up to "--" or the first argument that doesn't start with two dashes; the rest is
// the program and its arguments. False makes wmain print the usage and return kPeerFailure, which
// is also how --help and a missing program end.
bool parse(int argc, wchar_t** argv, options& o) {
  int i = 1;
  // Takes the next argument whatever it looks like, so "--pipe --trace" names the pipe "--trace".
  // Moving i here keeps the main loop from reading the value as an option.
  auto value = [&](const wchar_t* flag) -> const wchar_t* {
    if (i + 1 >= argc) {
      std::fprintf(stderr, "vorlix-peer: %s needs a value\n", to_utf8(flag).c_str());
      return nullptr;
    }
    return argv[++i];
  };
  auto number = [&](const wchar_t* flag, DWORD& out) {
    const wchar_t* v = value(flag);
    if (!v) return false;
    wchar_t* end = nullptr;
    const unsigned long n = std::wcstoul(v, &end, 10);
    // end == v catches text without digits, and the second test catches leftovers: "10s" stops at
    // the s and is refused. out keeps its default in both cases.
    if (end == v || *end != L'\0') {
      std::fprintf(stderr, "vorlix-peer: %s wants a number of milliseconds\n", to_utf8(flag).c_str());
      return false;
    }
    out = n;
    return true;
  };
  for (; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--") {
      ++i;
      break;
    }
    if (a.rfind(L"--", 0) != 0) break;
    if (a == L"--pipe") {
      const wchar_t* v = value(L"--pipe");
      if (!v) return false;
      o.pipe = v;
    } else if (a == L"--env") {
      const wchar_t* v = value(L"--env");
      if (!v) return false;
      const std::wstring kv = v;
      const auto eq = kv.find(L'=');
      // Only the first '=' splits: "A=b=c" sets A to "b=c", "A=" sets it to an empty value, and
      // "=x" is refused for its empty name.
      if (eq == std::wstring::npos || eq == 0) {
        std::fputs("vorlix-peer: --env wants NAME=VALUE\n", stderr);
        return false;
      }
      o.set_env.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    } else if (a == L"--unset") {
      const wchar_t* v = value(L"--unset");
      if (!v) return false;
      o.unset_env.emplace_back(v);
    } else if (a == L"--connect-timeout") {
      if (!number(L"--connect-timeout", o.connect_timeout_ms)) return false;
    } else if (a == L"--linger") {
      if (!number(L"--linger", o.linger_ms)) return false;
    } else if (a == L"--exit-timeout") {
      if (!number(L"--exit-timeout", o.exit_timeout_ms)) return false;
    } else if (a == L"--trace") {
      o.trace = true;
    } else if (a == L"--help") {
      return false;
    } else {
      std::fprintf(stderr, "vorlix-peer: unknown option %s\n", to_utf8(a).c_str());
      return false;
    }
  }
  for (; i < argc; ++i) o.program.emplace_back(argv[i]);
  return !o.program.empty();
}

std::wstring substitute(std::wstring arg, const std::wstring& pipe) {
  const std::wstring key = L"{pipe}";
  // The search resumes behind the inserted name, so a pipe name that itself contains {pipe} can't
  // make this loop forever.
  for (auto pos = arg.find(key); pos != std::wstring::npos; pos = arg.find(key, pos + pipe.size()))
    arg.replace(pos, key.size(), pipe);
  return arg;
}

// stdout is shared by the relay thread (trace of sent lines) and the main thread.
std::mutex g_out_mutex;

// Writes prefix, line and LF under one lock so that lines of the two threads don't mix. The flush
// lets a reader at the other end of stdout see each line at once.
void emit(const char* prefix, std::string_view line) {
  std::lock_guard<std::mutex> lock(g_out_mutex);
  std::fputs(prefix, stdout);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Written by the relay thread and polled by wmain's loop to decide when the linger time is over.
struct relay_state {
  std::atomic<bool> stdin_done{false};
  std::atomic<ULONGLONG> stdin_done_at{0};
};

// Sends stdin to the pipe byte for byte, one line per write; a last piece without LF goes
// out as it is.
void relay_stdin(vorlix::peer::pipe_server* pipe, relay_state* state, bool trace) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string pending;
  char chunk[4096];
  DWORD n = 0;
  auto send = [&](std::string_view piece) {
    // The trace drops the piece's own LF because emit adds one; the pipe gets the piece unchanged.
    if (trace) emit("-> ", piece.substr(0, piece.size() - (piece.empty() || piece.back() != '\n' ? 0 : 1)));
    pipe->write(piece);
  };
  while (in != nullptr && in != INVALID_HANDLE_VALUE && ReadFile(in, chunk, sizeof chunk, &n, nullptr) && n > 0) {
    pending.append(chunk, n);
    std::size_t start = 0;
    // With "a\nbc\nd" pending, this sends "a\n" and "bc\n" and leaves "d" for the next read.
    // Erasing once after the loop keeps the views handed to send valid and avoids moving the rest
    // for every line.
    for (auto lf = pending.find('\n'); lf != std::string::npos; lf = pending.find('\n', start)) {
      send(std::string_view(pending).substr(start, lf + 1 - start));
      start = lf + 1;
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) send(pending);
  // The time must be stored before the flag: wmain tests the flag first, and would otherwise
  // measure the linger time from 0 and close the pipe at once.
  state->stdin_done_at = GetTickCount64();
  state->stdin_done = true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Text mode would turn each LF into CRLF and so change the relayed bytes.
  _setmode(_fileno(stdout), _O_BINARY);
  options o;
  if (!parse(argc, argv, o)) {
    usage();
    return kPeerFailure;
  }
  // Never destroyed: the stdin relay thread may still hold it while the process exits.
  auto& pipe = *new vorlix::peer::pipe_server(o.pipe.empty() ? vorlix::peer::unique_pipe_name() : o.pipe);
  if (!pipe.ok()) {
    std::fprintf(stderr, "vorlix-peer: cannot create the pipe %s (%lu)\n", pipe.name_utf8().c_str(),
                 pipe.create_error());
    return kPeerFailure;
  }
  vorlix::peer::launch how;
  how.exe = o.program[0];
  // Starts at 1 because the placeholder is replaced in arguments, not in the program's own path.
  for (std::size_t i = 1; i < o.program.size(); ++i) how.args.push_back(substitute(o.program[i], pipe.name()));
  how.set_env = o.set_env;
  how.unset_env = o.unset_env;
  how.capture = false;
  // The pipe already exists at this point, so the program can connect as soon as it runs.
  vorlix::peer::child program(how);
  if (!program.ok()) {
    std::fprintf(stderr, "vorlix-peer: cannot start %s (%lu)\n", to_utf8(how.exe).c_str(), program.start_error());
    return kPeerFailure;
  }
  if (o.trace) emit("-- ", "started " + to_utf8(how.exe) + " on " + pipe.name_utf8());

  // Ends each run in which the program connected or left by itself: passes its exit code on, or
  // kills it after timeout_ms and reports kTimedOut.
  auto finish = [&](DWORD timeout_ms) -> int {
    const auto code = program.wait(timeout_ms);
    if (!code) {
      std::fputs("vorlix-peer: the program did not exit; killing it\n", stderr);
      program.kill();
      return kTimedOut;
    }
    if (o.trace) emit("-- ", "exit code " + std::to_string(*code));
    return static_cast<int>(*code);
  };

  // accept watches the program too, so a failure here means either an early exit or a time-out;
  // running() tells them apart.
  if (!pipe.accept(o.connect_timeout_ms, &program)) {
    if (!program.running()) {
      std::fputs("vorlix-peer: the program ended without connecting\n", stderr);
      // The program is already gone, so no waiting time is needed to collect its exit code.
      return finish(0);
    }
    std::fputs("vorlix-peer: the program did not connect in time\n", stderr);
    program.kill();
    return kTimedOut;
  }
  if (o.trace) emit("-- ", "connected");

  relay_state state;
  // Detached because a read on stdin can block for as long as the other side keeps it open, and
  // the exit must not wait for that.
  std::thread(relay_stdin, &pipe, &state, o.trace).detach();
  for (;;) {
    // The 100 ms slice sets how often the end conditions below are checked while the program is
    // silent. A line skips those checks, so steady output is relayed first, even past the linger
    // time.
    if (auto line = pipe.read_line(100)) {
      emit(o.trace ? "<- " : "", *line);
      continue;
    }
    if (pipe.ended()) {
      // read_line returns complete lines only, so a last piece without LF has to be printed here.
      if (!pipe.pending().empty()) emit(o.trace ? "<- " : "", pipe.pending());
      if (o.trace) emit("-- ", "pipe closed by the program");
      break;
    }
    // If stdin ends at tick 50000 and the linger time is 3000, the pipe closes at the first silent
    // check from tick 53000 on. This leaves the program time to answer the last line.
    if (state.stdin_done && GetTickCount64() - state.stdin_done_at >= o.linger_ms) {
      if (o.trace) emit("-- ", "input ended; closing the pipe");
      pipe.close();
      break;
    }
  }
  return finish(o.exit_timeout_ms);
}
