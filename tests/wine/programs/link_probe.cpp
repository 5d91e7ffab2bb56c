// Drives the launcher's pipe link from a process of its own (the link's state is
// process-wide, so every scenario needs a fresh process).
//   link_probe <mode> <pipe> [args]
// Exit code 0 when the scenario ran, 1 when the connection failed, 2 on bad usage.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/launch.h"
#include "core/launch_config.h"
#include "core/shutdown.h"
#include "webview/detail/engine_base.h"
#include "wire/link.h"

namespace {

std::string narrow(const wchar_t* s) {
  std::string out;
  for (; *s; ++s) out.push_back(static_cast<char>(*s));
  return out;
}

bool os_env_set(const wchar_t* name) {
  SetLastError(ERROR_SUCCESS);
  return GetEnvironmentVariableW(name, nullptr, 0) > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

// Many threads at once; each line carries its thread, its number and a long run of one
// letter, so an interleaved or torn line is easy to spot. Odd threads do not wait for
// another thread's write. Once all have returned every line must be out: "DONE" goes
// straight to the pipe, past the link's queue, so a line left behind in it comes after.
void many_lines(int threads, int per_thread) {
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([t, per_thread] {
      const std::string body(300 + 97 * t, static_cast<char>('a' + t % 26));
      for (int i = 0; i < per_thread; ++i) {
        const std::string line = "L " + std::to_string(t) + " " + std::to_string(i) + " " + body;
        if (t % 2) {
          vorlix::wire::send_line_nowait(line);
        } else {
          vorlix::wire::send_line(line);
        }
      }
    });
  }
  for (auto& th : pool) th.join();
  char done[] = "DONE\n";
  unsigned long moved = 0;
  vorlix::wire::pipe_transfer(true, done, sizeof done - 1, &moved);
}

// One thread's write is held by a backend that does not read yet; lines other threads
// leave to it meanwhile must follow it out. `queued` (a named event) tells the backend when
// they are queued; "DONE" then goes straight to the pipe once the writer has returned.
// With `then_exit` the process ends the launcher's way instead, while the writer is still
// held: the lines must be out before it goes.
void held_writer(const std::wstring& queued, bool then_exit) {
  std::thread writer([] { vorlix::wire::send_line("B " + std::string(std::size_t{4} << 20, 'b')); });
  // Time for the writer to get into its write; if it has not, these lines simply go first.
  Sleep(200);
  for (int i = 1; i <= 3; ++i) vorlix::wire::send_line_nowait("N " + std::to_string(i));
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, queued.c_str())) {
    SetEvent(event);
    CloseHandle(event);
  }
  if (then_exit) {
    writer.detach();
    vorlix::core::shut_down(nullptr);
  }
  writer.join();
  char done[] = "DONE\n";
  unsigned long moved = 0;
  vorlix::wire::pipe_transfer(true, done, sizeof done - 1, &moved);
}

// A sender that waits returns only once its own line is out: its line queues behind one
// the backend holds up, and `returned` (a named event) is set when the sender returns.
// "DONE" then goes straight to the pipe.
void waiting_sender(const std::wstring& returned) {
  std::thread writer([] { vorlix::wire::send_line("B " + std::string(std::size_t{4} << 20, 'b')); });
  Sleep(200);
  std::thread sender([&returned] {
    vorlix::wire::send_line("W " + std::string(std::size_t{4} << 20, 'w'));
    if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, returned.c_str())) {
      SetEvent(event);
      CloseHandle(event);
    }
  });
  writer.join();
  sender.join();
  char done[] = "DONE\n";
  unsigned long moved = 0;
  vorlix::wire::pipe_transfer(true, done, sizeof done - 1, &moved);
}

// The process's private committed bytes.
std::size_t private_bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PagefileUsage : 0;
}

// A large line goes out while another line queues behind it; once both are out, the
// process holds about the memory it held before ("GROWN", the megabytes more, then the
// bytes before and after).
void large_line_memory(const std::wstring& queued) {
  const std::size_t before = private_bytes();
  std::string big = "B " + std::string(std::size_t{16} << 20, 'b');
  std::thread writer([&big] { vorlix::wire::send_line(big); });
  // Time for the writer to get into its write, so that this line queues behind it.
  Sleep(200);
  vorlix::wire::send_line_nowait("N 1");
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, queued.c_str())) {
    SetEvent(event);
    CloseHandle(event);
  }
  writer.join();
  std::string().swap(big);
  const std::size_t after = private_bytes();
  vorlix::wire::send_line("GROWN " + std::to_string(after > before ? (after - before) >> 20 : 0) + " " +
                          std::to_string(before) + " " + std::to_string(after));
}

// A read stays pending on one thread while another writes: the backend must still get
// the write, then its answer reaches the reader.
void read_while_writing() {
  HANDLE reading = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread reader([reading] {
    std::string got;
    char buf[256];
    unsigned long n = 0;
    SetEvent(reading);
    while (got.find('\n') == std::string::npos && vorlix::wire::pipe_transfer(false, buf, sizeof buf, &n))
      got.append(buf, n);
    if (got.find('\n') != std::string::npos) {
      vorlix::wire::send_line("ECHO " + got.substr(0, got.find('\n')));
    }
    // The backend closes now: the next read fails and later writes vanish quietly.
    const bool more = vorlix::wire::pipe_transfer(false, buf, sizeof buf, &n);
    std::printf("read %s\n", more ? "more" : "ended");
    vorlix::wire::send_line("late");
  });
  // A started thread can take long to run on a loaded machine; once it is about to read,
  // a moment more lets it get into the read (nothing outside shows that it has).
  WaitForSingleObject(reading, 10000);
  Sleep(300);
  vorlix::wire::send_line("WRITTEN WHILE READING");
  reader.join();
  CloseHandle(reading);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Configured from the environment the way the launcher is.
  vorlix::core::configure(vorlix::core::config());
  if (argc < 3) return 2;
  const std::wstring mode = argv[1];
  const std::string pipe = narrow(argv[2]);

  if (mode == L"pipelock") {
    vorlix::wire::pipe_lock(pipe);
    return 0;
  }
  if (!vorlix::wire::connect(pipe)) {
    std::puts("connect failed");
    return 1;
  }
  if (mode == L"connect") {
    vorlix::wire::send_line("CONNECTED");
  } else if (mode == L"greet" && argc >= 4) {
    // The token comes as an argument; the variable is set too, so its removal shows.
    const char* before = std::getenv("VORLIX_PIPE_TOKEN");
    vorlix::wire::send_greeting(narrow(argv[3]));
    const char* crt = std::getenv("VORLIX_PIPE_TOKEN");
    vorlix::wire::send_line(std::string("TOKEN before=") + (before && *before ? "set" : "unset") +
                            " os=" + (os_env_set(L"VORLIX_PIPE_TOKEN") ? "set" : "unset") +
                            " crt=" + (crt && *crt ? "set" : "unset"));
  } else if (mode == L"lines" && argc >= 5) {
    many_lines(std::wcstol(argv[3], nullptr, 10), std::wcstol(argv[4], nullptr, 10));
  } else if (mode == L"drop") {
    vorlix::wire::send_line("a\nb");
    vorlix::wire::send_line("a\rb");
    vorlix::wire::send_line("\n");
    vorlix::wire::send_line("after");
  } else if (mode == L"replies") {
    vorlix::wire::send_got("7", "null");
    vorlix::wire::send_unsupported("q42");
    vorlix::wire::send_got("", "");
    vorlix::wire::send_line("");
    vorlix::wire::send_line("END");
  } else if ((mode == L"held" || mode == L"held-exit") && argc >= 4) {
    held_writer(argv[3], mode == L"held-exit");
  } else if (mode == L"waiting" && argc >= 4) {
    waiting_sender(argv[3]);
  } else if (mode == L"memory" && argc >= 4) {
    large_line_memory(argv[3]);
  } else if (mode == L"read") {
    read_while_writing();
  } else {
    return 2;
  }
  return 0;
}
