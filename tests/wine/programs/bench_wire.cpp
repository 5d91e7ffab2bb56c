// Wire benchmark: round trips and pipelined throughput of a headless launcher, next to
// the same traffic against a minimal echo client over the same kind of pipe (the ceiling).
// Both run at once and take turns in short batches (ABBA order), so drift of a shared
// machine hits both alike; figures are medians over all batches.
//   bench_wire.exe [rounds] [pipelined] [--batch n] [--burst n] [--seconds s]
//       rounds: round trips per series (default 2000, in batches of --batch, default 100)
//       pipelined: commands per series (default 20000, in bursts of --burst, default 1000)
//       seconds: time budget (default 60; a third for round trips, the rest for bursts)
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

// One overlapped transfer with the thread's one event, as the launcher's link does it.
bool transfer(HANDLE pipe, bool write, void* buffer, DWORD count, DWORD* moved) {
  static HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // one thread: the echo loop
  if (!event) return false;
  OVERLAPPED ov{};
  ov.hEvent = event;
  BOOL ok = write ? WriteFile(pipe, buffer, count, nullptr, &ov) : ReadFile(pipe, buffer, count, nullptr, &ov);
  return (ok || GetLastError() == ERROR_IO_PENDING) && GetOverlappedResult(pipe, &ov, moved, TRUE) && *moved > 0;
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

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}
double median(const std::vector<double>& v) { return quantile(v, 0.5); }

std::string reader_command(int i) { return "AI available " + std::to_string(i); }
std::string ui_command(int i) { return "PERMCHK " + std::to_string(i) + " camera"; }

// One peer of the benchmark: the launcher or the echo client, on a pipe of its own.
struct peer {
  bool echo;
  pipe_server server;
  std::unique_ptr<child> process;

  explicit peer(bool is_echo) : echo(is_echo) {}

  bool start() {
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
    process = std::make_unique<child>(how);
    if (!process->ok() || !server.accept(wait_ms, process.get())) return false;
    return echo || server.read_line(wait_ms).has_value();  // the launcher's theme line
  }

  void stop() {
    if (echo) {
      server.close();
    } else {
      server.write_line("QUIT");
    }
    if (process) process->wait(wait_ms);
  }
};

// One row of the report: a launcher series and its echo series, batch by batch.
struct row {
  const char* label;
  std::string (*command)(int);
  std::vector<double> launcher_batches, echo_batches;  // per-batch medians (us) or rates (/s)
  std::vector<double> launcher_all, echo_all;          // every round trip (us); empty for rates
};

// A batch of round trips; returns their median and appends every sample to `all`.
double round_trips(pipe_server& s, std::string (*command)(int), int count, int& next, std::vector<double>& all,
                   bool& ok) {
  std::vector<double> samples;
  samples.reserve(count);
  for (int i = 0; i < count && ok; ++i) {
    double t0 = now_us();
    ok = s.write_line(command(next++)) && s.read_line(wait_ms).has_value();
    samples.push_back(now_us() - t0);
  }
  all.insert(all.end(), samples.begin(), samples.end());
  return median(samples);
}

// A burst of commands written at once (on a thread of its own) while the replies are read;
// returns commands per second from the first byte written to the last reply read.
double burst(pipe_server& s, std::string (*command)(int), int count, int& next, bool& ok) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += command(next++) + "\n";
  double t0 = now_us();
  bool wrote = true;
  std::thread writer([&] { wrote = s.write(bytes); });
  for (int i = 0; i < count && ok; ++i) ok = s.read_line(wait_ms).has_value();
  double elapsed = now_us() - t0;
  writer.join();
  ok = ok && wrote;
  return count / (elapsed / 1e6);
}

// Runs up to `batches` rounds over the rows; within a round each row takes a launcher and
// an echo turn, the order mirrored every other round (echo-launcher, then launcher-echo), so
// neither side always goes first. Round 0 warms up and is not counted. Stops early once
// `budget_us` is spent, after at least three counted rounds. Returns the rounds counted.
template <typename Turn>
int take_turns(std::vector<row>& rows, int batches, double budget_us, bool& ok, Turn turn) {
  double t0 = now_us();
  int b = 0;
  for (; b <= batches && ok; ++b) {
    if (b > 3 && now_us() - t0 > budget_us) break;
    bool counted = b > 0;
    bool echo_first = b % 2 == 0;
    for (auto& r : rows) {
      for (int side = 0; side < 2 && ok; ++side) turn(r, (side == 0) == echo_first, counted);
    }
  }
  return b - 1;
}

// Launcher over echo, batch by batch: pairs the i-th batches of both sides, which ran
// next to each other.
std::vector<double> batch_ratios(const std::vector<double>& launcher, const std::vector<double>& echo) {
  std::vector<double> r;
  for (std::size_t i = 0; i < launcher.size() && i < echo.size(); ++i)
    if (echo[i] > 0) r.push_back(launcher[i] / echo[i]);
  return r;
}

std::string spread(const std::vector<double>& v, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, quantile(v, 0.25), quantile(v, 0.75));
  return text;
}

void print_round_trip_row(const row& r) {
  auto ratios = batch_ratios(r.launcher_batches, r.echo_batches);
  double l = median(r.launcher_all), e = median(r.echo_all);
  std::printf("%-34s %8.1fus %-13s %8.1fus %-13s %5.2fx  %5.2fx %s\n", r.label, l,
              spread(r.launcher_batches, "(%.0f-%.0f)").c_str(), e, spread(r.echo_batches, "(%.0f-%.0f)").c_str(),
              l / e, median(ratios), spread(ratios, "(%.2f-%.2f)").c_str());
}

void print_pipelined_row(const row& r) {
  auto ratios = batch_ratios(r.launcher_batches, r.echo_batches);
  for (auto& x : ratios) x *= 100;
  double l = median(r.launcher_batches), e = median(r.echo_batches);
  std::printf("%-34s %8.0f/s %-13s %8.0f/s %-13s %5.0f%%  %5.0f%% %s\n", r.label, l,
              spread(r.launcher_batches, "(%.0f-%.0f)").c_str(), e, spread(r.echo_batches, "(%.0f-%.0f)").c_str(),
              100 * l / e, median(ratios), spread(ratios, "(%.0f-%.0f)").c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wcscmp(argv[1], L"--echo") == 0) return echo_client(argv[2]);
  // About a minute: under load each pipe write is a slow wineserver call and a burst runs at
  // a thousand lines a second, so the time budget ends a phase before its counts do.
  int rounds = 2000, count = 20000, batch = 100, burst_size = 1000, positional = 0;
  double seconds = 60;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--batch") == 0 && i + 1 < argc) {
      batch = _wtoi(argv[++i]);
    } else if (std::wcscmp(argv[i], L"--burst") == 0 && i + 1 < argc) {
      burst_size = _wtoi(argv[++i]);
    } else if (std::wcscmp(argv[i], L"--seconds") == 0 && i + 1 < argc) {
      seconds = _wtof(argv[++i]);
    } else {
      (positional++ == 0 ? rounds : count) = _wtoi(argv[i]);
    }
  }
  if (rounds < 1 || count < 1 || batch < 1 || burst_size < 1 || !(seconds > 0)) {
    std::fprintf(stderr, "usage: bench_wire.exe [rounds] [pipelined] [--batch n] [--burst n] [--seconds s]\n");
    return 2;
  }

  peer launcher(false), echo(true);
  if (!launcher.start() || !echo.start()) {
    std::fprintf(stderr, "bench_wire: could not start the launcher and the echo client\n");
    return 1;
  }
  int launcher_next = 0, echo_next = 0;
  auto side = [&](bool is_echo) -> peer& { return is_echo ? echo : launcher; };
  auto next = [&](bool is_echo) -> int& { return is_echo ? echo_next : launcher_next; };
  bool ok = true;

  std::vector<row> trips = {{"round trip, reader (AI available)", reader_command, {}, {}, {}, {}},
                            {"round trip, UI thread (PERMCHK)", ui_command, {}, {}, {}, {}}};
  double t_start = now_us();
  int trip_rounds = take_turns(trips, std::max(1, rounds / batch), seconds * 1e6 / 3, ok,
                               [&](row& r, bool is_echo, bool counted) {
    std::vector<double> discard;
    auto& all = !counted ? discard : is_echo ? r.echo_all : r.launcher_all;
    double m = round_trips(side(is_echo).server, r.command, batch, next(is_echo), all, ok);
    if (counted) (is_echo ? r.echo_batches : r.launcher_batches).push_back(m);
  });
  double t_trips = now_us();

  std::vector<row> pipes = {{"pipelined, reader (AI available)", reader_command, {}, {}, {}, {}},
                            {"pipelined, UI thread (PERMCHK)", ui_command, {}, {}, {}, {}}};
  int burst_rounds = take_turns(pipes, std::max(1, count / burst_size), seconds * 1e6 * 2 / 3, ok,
                                [&](row& r, bool is_echo, bool counted) {
    double rate = burst(side(is_echo).server, r.command, burst_size, next(is_echo), ok);
    if (counted) (is_echo ? r.echo_batches : r.launcher_batches).push_back(rate);
  });
  double t_end = now_us();
  launcher.stop();
  echo.stop();
  if (!ok) {
    std::fprintf(stderr, "bench_wire: a reply did not come (launcher ended: %d, echo ended: %d)\n",
                 launcher.server.ended(), echo.server.ended());
    return 1;
  }

  std::printf("wire benchmark: a headless launcher and an echo client take turns, batch by batch\n");
  std::printf("  %d batches of %d round trips (%.0f s), %d bursts of %d pipelined commands (%.0f s) per series\n",
              trip_rounds, batch, (t_trips - t_start) / 1e6, burst_rounds, burst_size, (t_end - t_trips) / 1e6);
  std::printf("  median over all (p25-p75 of the batch medians); ratio of the medians, and the median\n");
  std::printf("  (p25-p75) of the ratios of batches run side by side\n");
  std::printf("%-34s %10s %-13s %10s %-13s %6s  %s\n", "", "launcher", "", "echo", "", "ratio", "side by side");
  for (auto& r : trips) print_round_trip_row(r);
  for (auto& r : pipes) print_pipelined_row(r);
  return 0;
}
