// Start-up benchmark: how long the launcher takes from CreateProcess to its first wire
// line (headless, and with the stand-in runtime) and to the stand-in's first Navigate,
// next to a trivial GUI program that creates a window and exits (the floor).
//   bench_startup.exe [runs]      (default 20; one warm-up round is not counted)
//   bench_startup.exe --exit      ends at once: the bare cost of a process, for scale
// The kinds take turns within each round, so drift in the Wine session hits all alike.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peer/peer.h"
#include "standin_client.h"

namespace {

using vorlix::peer::beside_me;
using vorlix::peer::child;
using vorlix::peer::launch;
using vorlix::peer::pipe_server;
using vorlix::peer::unique_pipe_name;

// Limit in milliseconds for each single wait, not for a whole run. A run that reaches it yields no
// result, which ends the benchmark.
constexpr DWORD wait_ms = 30000;

LONGLONG qpc_frequency() {
  // The counter's frequency is fixed while the system runs, so one query serves the whole program.
  static LONGLONG f = [] {
    LARGE_INTEGER v;
    QueryPerformanceFrequency(&v);
    return v.QuadPart;
  }();
  return f;
}

LONGLONG qpc_now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

double ms_between(LONGLONG from, LONGLONG to) {
  // The integers are subtracted first, so only the small difference is converted. At 10,000,000
  // ticks a second, 25,000 ticks give 2.5 ms.
  return static_cast<double>(to - from) * 1000.0 / static_cast<double>(qpc_frequency());
}

struct series {
  const char* label;
  std::vector<double> ms;
};

struct stats {
  double median = 0, min = 0, max = 0;
};

// Takes a copy because it sorts, which leaves the caller's samples in the order of the rounds. For
// an even count the median is the upper of the two middle values: with 20 samples, index 10, the
// eleventh smallest. An empty list gives zeros.
stats of(std::vector<double> v) {
  stats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  s.min = v.front();
  s.max = v.back();
  return s;
}

// A folder with a copy of the launcher, the stand-in as its loader, and a page.
struct launcher_folder {
  std::wstring dir, exe, page;

  bool make() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    // The temp path already ends with a backslash. The process id keeps benchmarks running side by
    // side out of each other's folder.
    dir = std::wstring(tmp) + L"vorlix-startbench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    exe = dir + L"\\vorlix-launcher.exe";
    page = dir + L"\\page.html";
    // FALSE lets the copy replace an existing file. If the folder could not be created, this is
    // the step that reports it.
    if (!CopyFileW(beside_me(L"vorlix-launcher.exe").c_str(), exe.c_str(), FALSE)) return false;
    if (!vorlix::standin::place_loader(dir)) return false;
    HANDLE f = CreateFileW(page.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    const char html[] = "<html><title>page</title></html>";
    DWORD n = 0;
    // One byte less than the array, to leave out the terminating null.
    WriteFile(f, html, sizeof html - 1, &n, nullptr);
    CloseHandle(f);
    return true;
  }
};

launch launcher_launch(const launcher_folder& folder, const pipe_server& server) {
  launch how;
  how.exe = folder.exe;
  how.args = {folder.page, server.name()};
  // Clears settings the launcher would otherwise inherit from the caller's shell, so each run
  // starts from the same state. The run functions add what they need through set_env.
  how.unset_env = {L"VORLIX_PIPE_TOKEN",   L"VORLIX_LAUNCHER_DEBUG",     L"VORLIX_NO_MAIN_WINDOW",
                   L"VORLIX_STANDIN_ENV",  L"VORLIX_STANDIN_CONTROLLER", L"VORLIX_STANDIN_NAVIGATIONS",
                   L"VORLIX_STANDIN_VERSION", L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"};
  return how;
}

// Sends QUIT and times the way out; false when the launcher does not end.
bool quit(pipe_server& server, child& c, double* quit_ms) {
  // The clock starts before the write, so sending the line is part of the measured time. The
  // result is meaningful only when the function returns true, as a wait that ran out fills it in
  // as well.
  LONGLONG t0 = qpc_now();
  if (!server.write_line("QUIT")) return false;
  std::optional<DWORD> code = c.wait(wait_ms);
  *quit_ms = ms_between(t0, qpc_now());
  return code.has_value();
}

struct headless_run {
  double wire_ms = 0, quit_ms = 0;
};

std::optional<headless_run> run_headless(const launcher_folder& folder) {
  pipe_server server;
  launch how = launcher_launch(folder, server);
  // The name must not stand in both the unset and the set list. The erase relies on
  // launcher_launch listing it: if find came back with end(), erasing there would be undefined.
  how.unset_env.erase(std::find(how.unset_env.begin(), how.unset_env.end(), L"VORLIX_NO_MAIN_WINDOW"));
  how.set_env = {{L"VORLIX_NO_MAIN_WINDOW", L"1"}};
  headless_run r;
  // Taken right before the child is constructed, so creating the pipe and filling in the launch do
  // not count.
  LONGLONG t0 = qpc_now();
  child c(how);
  if (!c.ok() || !server.accept(wait_ms, &c) || !server.read_line(wait_ms)) return std::nullopt;
  r.wire_ms = ms_between(t0, qpc_now());
  if (!quit(server, c, &r.quit_ms)) return std::nullopt;
  return r;
}

struct normal_run {
  double wire_ms = 0, navigate_ms = 0, quit_ms = 0;
};

// The stand-in stamps each navigation with QueryPerformanceCounter in the launcher's
// process; that clock is machine-wide, so the stamp is read against our own t0.
std::optional<LONGLONG> first_navigate_stamp(vorlix::standin::client& control) {
  ULONGLONG end = GetTickCount64() + wait_ms;
  while (GetTickCount64() < end) {
    vorlix::standin::json::value s = control.call(R"({"op":"state"})");
    if (s["ok"].boolean() && s["navigations"].size() > 0) {
      return static_cast<LONGLONG>(s["navigations"][0]["startedQpc"].number());
    }
    // The pause does not blur the result: the stamp was taken when the navigation started, however
    // late the poll sees it.
    Sleep(5);
  }
  return std::nullopt;
}

std::optional<normal_run> run_normal(const launcher_folder& folder) {
  pipe_server server;
  std::wstring control_pipe = unique_pipe_name(L"vorlix-startbench-standin");
  launch how = launcher_launch(folder, server);
  how.set_env = {{L"VORLIX_STANDIN_PIPE", control_pipe}, {L"VORLIX_WEBVIEW2_DATA", folder.dir + L"\\data"}};
  normal_run r;
  LONGLONG t0 = qpc_now();
  child c(how);
  if (!c.ok() || !server.accept(wait_ms, &c) || !server.read_line(wait_ms)) return std::nullopt;
  r.wire_ms = ms_between(t0, qpc_now());
  std::optional<vorlix::standin::client> control = vorlix::standin::client::connect_name(control_pipe, wait_ms);
  if (!control) return std::nullopt;
  std::optional<LONGLONG> navigated = first_navigate_stamp(*control);
  if (!navigated) return std::nullopt;
  r.navigate_ms = ms_between(t0, *navigated);
  // Drops the control client before the way out is timed.
  control.reset();
  if (!quit(server, c, &r.quit_ms)) return std::nullopt;
  return r;
}

struct baseline_run {
  double window_ms = 0, exit_ms = 0;
};

std::optional<baseline_run> run_baseline() {
  // Together with the process id this gives every round an event name of its own.
  static int counter = 0;
  std::wstring name = L"Local\\vorlix-startbench-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                      std::to_wstring(++counter);
  // Created before the child starts, because the trivial program only opens an existing event. It
  // is manual-reset and starts unsignalled, so it stays set once the child has signalled it.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  if (!event) return std::nullopt;
  std::unique_ptr<void, decltype(&CloseHandle)> event_owner(event, &CloseHandle);
  launch how;
  how.exe = beside_me(L"bench_trivial_gui.exe");
  how.args = {name};
  baseline_run r;
  LONGLONG t0 = qpc_now();
  child c(how);
  if (!c.ok()) return std::nullopt;
  // The order matters: when both are signalled the wait reports the lowest index, so a program
  // that signalled and has already exited still counts as a success. An exit without the signal,
  // or a time-out, fails the run.
  HANDLE both[] = {event, c.process()};
  if (WaitForMultipleObjects(2, both, FALSE, wait_ms) != WAIT_OBJECT_0) return std::nullopt;
  r.window_ms = ms_between(t0, qpc_now());
  std::optional<DWORD> code = c.wait(wait_ms);
  // Measured from the same start, so exit_ms includes window_ms.
  r.exit_ms = ms_between(t0, qpc_now());
  if (!code || *code != 0) return std::nullopt;
  return r;
}

// This program started with --exit: a console process that does nothing.
std::optional<double> run_empty() {
  launch how;
  // Starts this program by file name, so it has to be built under this one. wmain returns on
  // --exit before doing anything else, which keeps it from starting further rounds.
  how.exe = beside_me(L"bench_startup.exe");
  how.args = {L"--exit"};
  LONGLONG t0 = qpc_now();
  child c(how);
  if (!c.ok()) return std::nullopt;
  std::optional<DWORD> code = c.wait(wait_ms);
  if (!code || *code != 0) return std::nullopt;
  return ms_between(t0, qpc_now());
}

// The last two columns divide the row's median by the baseline medians: 120 ms against a window
// time of 40 ms prints 3.00x.
void print_row(const series& s, double window_ms, double exit_ms) {
  stats st = of(s.ms);
  std::printf("%-40s %9.1f %9.1f %9.1f %8.2fx %8.2fx\n", s.label, st.median, st.min, st.max, st.median / window_ms,
              st.median / exit_ms);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wcscmp(argv[1], L"--exit") == 0) return 0;
  // Text that is not a number converts to 0 and is then raised to 1, so at least one round is
  // counted.
  int runs = argc > 1 ? _wtoi(argv[1]) : 20;
  if (runs < 1) runs = 1;
  launcher_folder folder;
  if (!folder.make()) {
    std::fprintf(stderr, "bench_startup: cannot prepare the launcher folder\n");
    return 1;
  }
  series empty{"empty console exe: process exit", {}};
  series window{"trivial GUI exe: window shown", {}};
  series exited{"trivial GUI exe: process exit", {}};
  series headless_wire{"headless launcher: first wire line", {}};
  series normal_wire{"launcher + stand-in: first wire line", {}};
  series normal_nav{"launcher + stand-in: first Navigate", {}};
  series headless_quit{"headless launcher: QUIT to exit", {}};
  series normal_quit{"launcher + stand-in: QUIT to exit", {}};

  // Runs one round more than asked for: the default of 20 makes 21 rounds, and round 0 is thrown
  // away.
  for (int round = 0; round <= runs; ++round) {
    bool counted = round > 0;  // the first round warms the session's caches
    std::optional<double> e = run_empty();
    std::optional<baseline_run> b = run_baseline();
    std::optional<headless_run> h = run_headless(folder);
    std::optional<normal_run> n = run_normal(folder);
    // All four kinds have run by now, so the message shows 1 or 0 for each. A single failure stops
    // everything, even in the warm-up round, so the printed series all hold the same number of
    // samples.
    if (!e || !b || !h || !n) {
      std::fprintf(stderr, "bench_startup: round %d failed (empty %d, baseline %d, headless %d, normal %d)\n",
                   round, e.has_value(), b.has_value(), h.has_value(), n.has_value());
      return 1;
    }
    if (!counted) continue;
    empty.ms.push_back(*e);
    window.ms.push_back(b->window_ms);
    exited.ms.push_back(b->exit_ms);
    headless_wire.ms.push_back(h->wire_ms);
    headless_quit.ms.push_back(h->quit_ms);
    normal_wire.ms.push_back(n->wire_ms);
    normal_nav.ms.push_back(n->navigate_ms);
    normal_quit.ms.push_back(n->quit_ms);
  }

  // The trivial program's medians are the divisors for every start-up row, so its own two rows
  // show 1.00x in their matching column.
  double window_ms = of(window.ms).median;
  double exit_ms = of(exited.ms).median;
  std::printf("start-up benchmark: %d runs of each, from CreateProcess (ms)\n", runs);
  std::printf("%-40s %9s %9s %9s %9s %9s\n", "", "median", "min", "max", "/window", "/exit");
  for (const series* s : {&empty, &window, &exited, &headless_wire, &normal_wire, &normal_nav}) {
    print_row(*s, window_ms, exit_ms);
  }
  // These times start at QUIT rather than at CreateProcess, so they are printed without the ratios
  // to the baseline.
  for (const series* s : {&headless_quit, &normal_quit}) {
    stats st = of(s->ms);
    std::printf("%-40s %9.1f %9.1f %9.1f\n", s->label, st.median, st.min, st.max);
  }
  return 0;
}
