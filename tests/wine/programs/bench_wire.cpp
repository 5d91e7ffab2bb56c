// Wire benchmark: round trips and pipelined throughput of a headless launcher, next to
// the same traffic against a minimal echo client over the same kind of pipe (the ceiling).
//   bench_wire.exe [rounds] [pipelined]      (defaults 2000 and 100000)
//   bench_wire.exe --echo <pipe>             the echo client the benchmark starts itself
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "peer/peer.h"

namespace {

using vorlix::peer::beside_me;
using vorlix::peer::child;
using vorlix::peer::launch;
using vorlix::peer::pipe_server;

constexpr DWORD wait_ms = 60000;

// One overlapped transfer with its own event, as the launcher's link does it.
bool transfer(HANDLE pipe, bool write, void* buffer, DWORD count, DWORD* moved) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!event) return false;
  OVERLAPPED ov{};
  ov.hEvent = event;
  BOOL ok = write ? WriteFile(pipe, buffer, count, nullptr, &ov) : ReadFile(pipe, buffer, count, nullptr, &ov);
  bool done = false;
  if (ok || GetLastError() == ERROR_IO_PENDING) done = GetOverlappedResult(pipe, &ov, moved, TRUE) && *moved > 0;
  CloseHandle(event);
  return done;
}

// Reads 4096-byte pieces, answers every line by writing it back, like a launcher that
// does nothing else.
int echo_client(const wchar_t* name) {
  HANDLE pipe = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return 2;
  std::string pending;
  char buffer[4096];
  DWORD moved = 0;
  while (transfer(pipe, false, buffer, sizeof buffer, &moved)) {
    pending.append(buffer, moved);
    std::size_t start = 0, lf;
    while ((lf = pending.find('\n', start)) != std::string::npos) {
      std::string line = pending.substr(start, lf + 1 - start);
      std::size_t done = 0;
      while (done < line.size()) {
        DWORD wrote = 0;
        if (!transfer(pipe, true, line.data() + done, static_cast<DWORD>(line.size() - done), &wrote)) return 0;
        done += wrote;
      }
      start = lf + 1;
    }
    pending.erase(0, start);
  }
  return 0;
}

double now_us() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1e6 / static_cast<double>(freq.QuadPart);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct figures {
  double reader_rtt_us = 0, ui_rtt_us = 0;
  double reader_per_s = 0, ui_per_s = 0;
  bool ok = true;
};

std::string reader_command(int i) { return "AI available " + std::to_string(i); }
std::string ui_command(int i) { return "PERMCHK " + std::to_string(i) + " camera"; }

double round_trip(pipe_server& s, std::string (*command)(int), int rounds, bool& ok) {
  std::vector<double> samples;
  samples.reserve(rounds);
  for (int i = 0; i < rounds && ok; ++i) {
    double t0 = now_us();
    ok = s.write_line(command(i)) && s.read_line(wait_ms).has_value();
    samples.push_back(now_us() - t0);
  }
  return median(samples);
}

double pipelined(pipe_server& s, std::string (*command)(int), int count, bool& ok) {
  std::string burst;
  for (int i = 0; i < count; ++i) burst += command(i) + "\n";
  double t0 = now_us();
  std::thread writer([&] { s.write(burst); });
  for (int i = 0; i < count && ok; ++i) ok = s.read_line(wait_ms).has_value();
  double elapsed = now_us() - t0;
  writer.join();
  return count / (elapsed / 1e6);
}

figures measure(bool echo, int rounds, int count) {
  figures f;
  pipe_server server;
  launch how;
  if (echo) {
    how.exe = beside_me(L"bench_wire.exe");
    how.args = {L"--echo", server.name()};
  } else {
    how.exe = beside_me(L"vorlix-launcher.exe");
    how.args = {L"page.html", server.name()};
    how.set_env = {{L"VORLIX_NO_MAIN_WINDOW", L"1"}};
    how.unset_env = {L"VORLIX_PIPE_TOKEN", L"VORLIX_LAUNCHER_DEBUG"};
  }
  child c(how);
  if (!c.ok() || !server.accept(wait_ms, &c)) return figures{0, 0, 0, 0, false};
  if (!echo && !server.read_line(wait_ms)) return figures{0, 0, 0, 0, false};  // the theme
  f.reader_rtt_us = round_trip(server, reader_command, rounds, f.ok);
  f.ui_rtt_us = round_trip(server, ui_command, rounds, f.ok);
  f.reader_per_s = pipelined(server, reader_command, count, f.ok);
  f.ui_per_s = pipelined(server, ui_command, count, f.ok);
  if (echo) {
    server.close();
  } else {
    server.write_line("QUIT");
  }
  c.wait(wait_ms);
  return f;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wcscmp(argv[1], L"--echo") == 0) return echo_client(argv[2]);
  int rounds = argc > 1 ? _wtoi(argv[1]) : 2000;
  int count = argc > 2 ? _wtoi(argv[2]) : 100000;
  // The echo runs before and after the launcher; the better of the two is the ceiling, so
  // warm-up in the Wine session does not flatter the launcher.
  figures echo = measure(true, rounds, count);
  figures launcher = measure(false, rounds, count);
  figures echo_again = measure(true, rounds, count);
  echo.reader_rtt_us = std::min(echo.reader_rtt_us, echo_again.reader_rtt_us);
  echo.ui_rtt_us = std::min(echo.ui_rtt_us, echo_again.ui_rtt_us);
  echo.reader_per_s = std::max(echo.reader_per_s, echo_again.reader_per_s);
  echo.ui_per_s = std::max(echo.ui_per_s, echo_again.ui_per_s);
  echo.ok = echo.ok && echo_again.ok;
  if (!echo.ok || !launcher.ok) {
    std::fprintf(stderr, "bench_wire: a run failed (echo %d, launcher %d)\n", echo.ok, launcher.ok);
    return 1;
  }
  std::printf("wire benchmark: %d round trips (median), %d pipelined commands\n", rounds, count);
  std::printf("%-34s %12s %12s %8s\n", "", "launcher", "echo", "ratio");
  std::printf("%-34s %10.1fus %10.1fus %7.2fx\n", "round trip, reader (AI available)", launcher.reader_rtt_us,
              echo.reader_rtt_us, launcher.reader_rtt_us / echo.reader_rtt_us);
  std::printf("%-34s %10.1fus %10.1fus %7.2fx\n", "round trip, UI thread (PERMCHK)", launcher.ui_rtt_us,
              echo.ui_rtt_us, launcher.ui_rtt_us / echo.ui_rtt_us);
  std::printf("%-34s %10.0f/s %10.0f/s %7.0f%%\n", "pipelined, reader (AI available)", launcher.reader_per_s,
              echo.reader_per_s, 100 * launcher.reader_per_s / echo.reader_per_s);
  std::printf("%-34s %10.0f/s %10.0f/s %7.0f%%\n", "pipelined, UI thread (PERMCHK)", launcher.ui_per_s,
              echo.ui_per_s, 100 * launcher.ui_per_s / echo.ui_per_s);
  return 0;
}
