// Page round-trip benchmark: a page call to the backend and back (page call -> "CALL" at the
// backend -> "RET" -> the page's promise settled), timed inside the page with
// performance.now, one at a time and with several calls in flight, through the real
// launcher (the stand-in runtime's web view is a real Chromium page), against the same round
// trip in the same Chromium with nothing in between (a binding and Runtime.evaluate: the
// ceiling). The sides take turns in short batches (the order rotating every round) so the
// machine's drift hits them alike; figures are medians over all batches.
//   bench_page.exe [--calls n] [--burst n] [--inflight n] [--rounds n] [--seconds s]
//                  [--only launcher|ceiling] [--in-launcher-page] [--other-standin dll]
//                  [--other-launcher exe] [--launcher-output]
//     calls: one-at-a-time calls per batch (100); burst: calls per pipelined batch (400) with
//     inflight of them outstanding (16); rounds: at most this many batches of each (30);
//     seconds: time budget (60); --only runs one side alone (to look at it, no ratio);
//     --in-launcher-page adds a third side: the ceiling's path on the launcher's own page (a
//     session of ours on its target), which separates the browser's share of the launcher's
//     time (the stand-in's set-up of the page) from the launcher's and the stand-in's own;
//     --other-standin adds a third side instead: the same launcher with another stand-in DLL
//     (a Windows path; another build's), so two stand-ins are compared batch by batch;
//     --other-launcher likewise with another launcher executable and this stand-in;
//     --launcher-output lets the launcher's stdout and stderr through (VORLIX_LAUNCHER_DEBUG,
//     WINEDEBUG traces; otherwise the launcher runs without its debug lines).
//   Between the batches the wire benchmark's echo client times the pipe alone (bench_wire.exe
//   beside this program), which gives each run its floor: the ceiling plus one pipe round trip
//   one at a time, the ceiling's rate and the pipe's pipelined rate in series with calls in flight.
//   The browser is VORLIX_CHROMIUM_DEVTOOLS (host:port).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "ceiling_side.h"
#include "launcher_side.h"
#include "peer/peer.h"
#include "pipe_echo.h"

namespace {

using vorlix::bench::ceiling_side;
using vorlix::bench::launcher_side;
using vorlix::bench::page_report;
using vorlix::bench::page_side;
using vorlix::bench::pipe_echo;

double now_s() { return vorlix::bench::steady_ms() / 1000; }

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}
double median(const std::vector<double>& v) { return quantile(v, 0.5); }

constexpr int max_sides = 3;  // launcher, ceiling, ceiling in the launcher's page

// One figure for every side, batch by batch; `all` holds every call where a figure is per call.
struct series {
  std::vector<double> batches[max_sides];
  std::vector<double> all[max_sides];
};

std::string spread(const std::vector<double>& v, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, quantile(v, 0.25), quantile(v, 0.75));
  return text;
}

// Side a's batches over the ceiling's (side 1) run next to them.
std::vector<double> side_by_side(const series& s, int a = 0) {
  std::vector<double> r;
  for (std::size_t i = 0; i < s.batches[a].size() && i < s.batches[1].size(); ++i)
    if (s.batches[1][i] > 0) r.push_back(s.batches[a][i] / s.batches[1][i]);
  return r;
}

// "median (p25-p75)" of one side, or "-" when it did not run.
std::string cell(const series& s, int side, bool rate) {
  if (s.batches[side].empty()) return "-";
  double m = s.all[side].empty() ? median(s.batches[side]) : median(s.all[side]);
  char text[80];
  if (rate) {
    std::snprintf(text, sizeof text, "%8.0f/s  %s", m, spread(s.batches[side], "(%.0f-%.0f)").c_str());
  } else {
    std::snprintf(text, sizeof text, "%8.3fms %s", m, spread(s.batches[side], "(%.3f-%.3f)").c_str());
  }
  return text;
}

// Times (lower is better) are launcher over ceiling; rates (higher is better) ceiling over
// launcher, so that every ratio reads alike: how much longer a call takes through the launcher.
void print_row(const char* label, const series& s, bool rate, int sides) {
  std::printf("%-36s %-27s %-27s", label, cell(s, 0, rate).c_str(), cell(s, 1, rate).c_str());
  if (s.batches[0].empty() || s.batches[1].empty()) {
    std::printf("\n");
    return;
  }
  double l = s.all[0].empty() ? median(s.batches[0]) : median(s.all[0]);
  double c = s.all[1].empty() ? median(s.batches[1]) : median(s.all[1]);
  std::vector<double> ratios = side_by_side(s);
  if (rate) {
    for (double& r : ratios) r = 1 / r;
  }
  std::printf(" %5.2fx  %5.2fx %-13s", rate ? c / l : l / c, median(ratios), spread(ratios, "(%.2f-%.2f)").c_str());
  if (sides > 2) std::printf(" %s", cell(s, 2, rate).c_str());
  std::printf("\n");
}

// Launcher time over the floor (ceiling + pipe round trip), batch by batch.
std::vector<double> over_floor(const series& s, const std::vector<double>& pipe) {
  std::vector<double> r;
  for (std::size_t i = 0; i < s.batches[0].size() && i < s.batches[1].size() && i < pipe.size(); ++i)
    r.push_back(s.batches[0][i] / (s.batches[1][i] + pipe[i]));
  return r;
}

// Two stages in series: every call passes both, so their times per call add up.
double in_series(double rate_a, double rate_b) { return 1 / (1 / rate_a + 1 / rate_b); }

void print_floor(const series& single, const series& single_mean, const series& piped_rate,
                 const std::vector<double>& pipe_trip, const std::vector<double>& pipe_trip_all,
                 const std::vector<double>& pipe_rate, int inflight) {
  if (single.batches[0].empty() || single.batches[1].empty() || pipe_trip.empty()) return;
  double trip = median(pipe_trip_all), ceiling = median(single.all[1]);
  std::vector<double> a_call = over_floor(single, pipe_trip), batch = over_floor(single_mean, pipe_trip);
  std::printf("the floor (a backend in a process of its own pays one pipe round trip a call):\n");
  std::printf("  pipe round trip (echo client) %.3fms (p25-p75 %s); one at a time, ceiling + pipe %.3fms\n", trip,
              spread(pipe_trip, "%.3f-%.3f").c_str(), ceiling + trip);
  std::printf("  launcher / floor, one at a time: a call %.2fx, side by side %.2fx %s; batch time / calls %.2fx,"
              " side by side %.2fx %s\n",
              median(single.all[0]) / (ceiling + trip), median(a_call), spread(a_call, "(%.2f-%.2f)").c_str(),
              median(single_mean.batches[0]) / (median(single_mean.batches[1]) + median(pipe_trip)), median(batch),
              spread(batch, "(%.2f-%.2f)").c_str());
  if (piped_rate.batches[0].empty() || piped_rate.batches[1].empty() || pipe_rate.empty()) return;
  double l = median(piped_rate.batches[0]), c = median(piped_rate.batches[1]), p = median(pipe_rate);
  std::vector<double> of_ceiling, of_floor;
  for (std::size_t i = 0; i < piped_rate.batches[0].size() && i < piped_rate.batches[1].size() && i < pipe_rate.size();
       ++i) {
    of_ceiling.push_back(100 * piped_rate.batches[0][i] / piped_rate.batches[1][i]);
    of_floor.push_back(100 * piped_rate.batches[0][i] / in_series(piped_rate.batches[1][i], pipe_rate[i]));
  }
  std::printf("  %d in flight: pipe pipelined %.0f/s, floor (ceiling and pipe in series) %.0f/s = %.0f%% of the ceiling\n",
              inflight, p, in_series(c, p), 100 * in_series(c, p) / c);
  std::printf("  launcher %.0f%% of the ceiling, side by side %.0f%% %s; %.0f%% of the floor, side by side %.0f%% %s\n",
              100 * l / c, median(of_ceiling), spread(of_ceiling, "(%.0f-%.0f)").c_str(), 100 * l / in_series(c, p),
              median(of_floor), spread(of_floor, "(%.0f-%.0f)").c_str());
}

int arg_int(int argc, wchar_t** argv, int& i) { return i + 1 < argc ? _wtoi(argv[++i]) : 0; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int calls = 100, burst = 400, inflight = 16, rounds = 30;
  double seconds = 60;
  const char* only = nullptr;
  bool launcher_output = false, in_launcher_page = false;
  std::wstring other_standin, other_launcher;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--calls") == 0) {
      calls = arg_int(argc, argv, i);
    } else if (std::wcscmp(argv[i], L"--burst") == 0) {
      burst = arg_int(argc, argv, i);
    } else if (std::wcscmp(argv[i], L"--inflight") == 0) {
      inflight = arg_int(argc, argv, i);
    } else if (std::wcscmp(argv[i], L"--rounds") == 0) {
      rounds = arg_int(argc, argv, i);
    } else if (std::wcscmp(argv[i], L"--launcher-output") == 0) {
      launcher_output = true;
    } else if (std::wcscmp(argv[i], L"--in-launcher-page") == 0) {
      in_launcher_page = true;
    } else if (std::wcscmp(argv[i], L"--other-standin") == 0 && i + 1 < argc) {
      other_standin = argv[++i];
    } else if (std::wcscmp(argv[i], L"--other-launcher") == 0 && i + 1 < argc) {
      other_launcher = argv[++i];
    } else if (std::wcscmp(argv[i], L"--only") == 0 && i + 1 < argc) {
      ++i;
      only = std::wcscmp(argv[i], L"launcher") == 0 ? "launcher" : std::wcscmp(argv[i], L"ceiling") == 0 ? "ceiling" : "";
    } else if (std::wcscmp(argv[i], L"--seconds") == 0 && i + 1 < argc) {
      seconds = _wtof(argv[++i]);
    } else {
      calls = 0;
    }
  }
  if (calls < 1 || burst < 1 || inflight < 1 || rounds < 1 || !(seconds > 0) || (only && !*only) ||
      (only && (in_launcher_page || !other_standin.empty() || !other_launcher.empty())) ||
      (in_launcher_page + !other_standin.empty() + !other_launcher.empty() > 1)) {
    std::fprintf(stderr,
                 "usage: bench_page.exe [--calls n] [--burst n] [--inflight n] [--rounds n] [--seconds s]\n"
                 "                      [--only launcher|ceiling] [--in-launcher-page] [--other-standin dll]\n"
                 "                      [--other-launcher exe] [--launcher-output]\n");
    return 2;
  }
  const char* endpoint = std::getenv("VORLIX_CHROMIUM_DEVTOOLS");
  if (!endpoint || !*endpoint) {
    std::fprintf(stderr, "bench_page: no browser: VORLIX_CHROMIUM_DEVTOOLS is not set (bench/run.sh page sets it)\n");
    return 1;
  }
  std::wstring page = vorlix::peer::beside_me(L"bench_page.html");

  launcher_side launcher(endpoint, page, launcher_output);
  ceiling_side ceiling(endpoint, page);
  ceiling_side beside(endpoint, page, true);
  launcher_side other(endpoint, page, launcher_output, other_standin, other_launcher);
  std::vector<page_side*> sides = {&launcher, &ceiling};
  if (in_launcher_page) sides.push_back(&beside);  // after the launcher: it needs its page
  if (!other_standin.empty() || !other_launcher.empty()) sides.push_back(&other);
  const char* third = in_launcher_page ? " ceiling in the launcher's page" : !other_launcher.empty() ? " other launcher" : " other stand-in";
  const int n = static_cast<int>(sides.size());
  auto runs = [&](int side) { return !only || std::strcmp(only, sides[side]->name()) == 0; };
  for (int side = 0; side < n; ++side) {
    if (!runs(side)) continue;
    std::string error;
    if (!sides[side]->start(&error)) {
      std::fprintf(stderr, "bench_page: the %s side did not start: %s\n", sides[side]->name(), error.c_str());
      return 1;
    }
  }
  pipe_echo echo;
  const bool timing_pipe = !only;
  if (timing_pipe) {
    std::string error;
    if (!echo.start(&error)) {
      std::fprintf(stderr, "bench_page: %s\n", error.c_str());
      return 1;
    }
  }

  series single, single_mean, piped_rate, piped_call;
  // Per call of the one-at-a-time batches: page to backend, the backend's answer, backend to page.
  std::vector<double> hops[max_sides][3];
  // The pipe alone, between the sides' batches: batch medians (ms), every round trip, bursts' rates.
  std::vector<double> pipe_trip, pipe_trip_all, pipe_rate;
  int counted = 0, tag = 0;
  bool ok = true;
  double t0 = now_s();
  // Round 0 warms up and is not counted; the order of the sides rotates every round.
  for (int round = 0; round <= rounds && ok; ++round) {
    if (round > 3 && now_s() - t0 > seconds) break;
    for (int mode = 0; mode < 2 && ok; ++mode) {
      for (int turn = 0; turn < n && ok; ++turn) {
        int side = (turn + round) % n;
        if (!runs(side)) continue;
        page_report r;
        int count = mode == 0 ? calls : burst;
        ok = sides[side]->run(std::to_string(++tag), count, mode == 0 ? 1 : inflight, &r) &&
             static_cast<int>(r.samples_ms.size()) == count && r.elapsed_ms > 0;
        if (!ok) {
          std::fprintf(stderr, "bench_page: the %s side gave no report for a batch\n", sides[side]->name());
          break;
        }
        if (round == 0) continue;
        if (mode == 0) {
          single.batches[side].push_back(median(r.samples_ms));
          single.all[side].insert(single.all[side].end(), r.samples_ms.begin(), r.samples_ms.end());
          single_mean.batches[side].push_back(r.elapsed_ms / count);
          for (std::size_t i = 0; i < r.sent_ms.size() && i < r.settled_ms.size() && i < r.backend_in_ms.size(); ++i) {
            if (r.backend_in_ms[i] == 0) continue;
            hops[side][0].push_back(r.backend_in_ms[i] - r.sent_ms[i]);
            hops[side][1].push_back(r.backend_out_ms[i] - r.backend_in_ms[i]);
            hops[side][2].push_back(r.settled_ms[i] - r.backend_out_ms[i]);
          }
        } else {
          piped_rate.batches[side].push_back(count / (r.elapsed_ms / 1000));
          piped_call.batches[side].push_back(median(r.samples_ms));
          piped_call.all[side].insert(piped_call.all[side].end(), r.samples_ms.begin(), r.samples_ms.end());
        }
      }
    }
    if (ok && timing_pipe) {
      std::vector<double> trips;
      double rate = 0;
      ok = echo.round_trips(calls, &trips) && echo.burst(burst, &rate);
      if (!ok) std::fprintf(stderr, "bench_page: the echo client did not answer\n");
      if (ok && round > 0) {
        pipe_trip.push_back(median(trips));
        pipe_trip_all.insert(pipe_trip_all.end(), trips.begin(), trips.end());
        pipe_rate.push_back(rate);
      }
    }
    if (ok && round > 0) ++counted;
  }
  double elapsed = now_s() - t0;
  for (int side = n - 1; side >= 0; --side) sides[side]->stop();
  if (timing_pipe) echo.stop();
  if (!ok || counted == 0) return 1;

  std::printf("page round trip: page call -> CALL -> RET -> promise settled, timed in the page;\n");
  std::printf("  the launcher (stand-in runtime on a real Chromium page) and the ceiling (the same page,\n");
  std::printf("  a binding and Runtime.evaluate, nothing in between) take turns, batch by batch:\n");
  std::printf("  %d rounds of %d calls one at a time and %d calls with %d in flight, each side (%.0f s)\n", counted,
              calls, burst, inflight, elapsed);
  std::printf("  median over all (p25-p75 of the batch medians); ratio of the medians, and the median\n");
  std::printf("  (p25-p75) of the ratios of batches run side by side\n");
  std::printf("%-36s %-27s %-27s %6s  %-20s%s\n", "", "  launcher", "  ceiling", "ratio", "side by side",
              n > 2 ? third : "");
  print_row("one at a time, a call", single, false, n);
  print_row("one at a time, batch time / calls", single_mean, false, n);
  std::string label = "pipelined (" + std::to_string(inflight) + " in flight), a call";
  print_row(label.c_str(), piped_call, false, n);
  label = "pipelined (" + std::to_string(inflight) + " in flight), calls";
  print_row(label.c_str(), piped_rate, true, n);
  std::printf("where a call's time goes, one at a time (medians over all calls; the page's and the\n");
  std::printf("backend's stamps are both the machine's wall clock, the page's read to about 0.1 ms):\n");
  std::printf("  %-34s %10s %10s %18s%s\n", "", "launcher", "ceiling", "launcher adds",
              n > 2 ? (in_launcher_page ? "  in launcher's page" : !other_launcher.empty() ? "     other launcher" : "     other stand-in") : "");
  const char* hop_names[3] = {"page -> backend (the call)", "backend reads, answers", "backend -> page (the reply)"};
  for (int h = 0; h < 3; ++h) {
    std::printf("  %-34s", hop_names[h]);
    for (int side = 0; side < 2; ++side) {
      if (hops[side][h].empty()) std::printf(" %10s", "-");
      else std::printf(" %8.3fms", median(hops[side][h]));
    }
    if (!hops[0][h].empty() && !hops[1][h].empty()) std::printf(" %+16.3fms", median(hops[0][h]) - median(hops[1][h]));
    else std::printf(" %18s", "");
    if (n > 2 && !hops[2][h].empty()) std::printf(" %18.3fms", median(hops[2][h]));
    std::printf("\n");
  }
  if (!only) {
    std::printf("the launcher adds %+.0f%% to a call's round trip one at a time, %+.0f%% pipelined\n",
                100 * (median(side_by_side(single_mean)) - 1), 100 * (1 / median(side_by_side(piped_rate)) - 1));
    if (n > 2 && !in_launcher_page)
      std::printf("with the %s: %+.0f%% one at a time, %+.0f%% pipelined\n", sides[2]->name(),
                  100 * (median(side_by_side(single_mean, 2)) - 1), 100 * (1 / median(side_by_side(piped_rate, 2)) - 1));
    if (n > 2 && !in_launcher_page) {
      // This build against the other one directly, batch by batch: the A/B of a change.
      std::vector<double> one, piped;
      for (std::size_t i = 0; i < single_mean.batches[0].size() && i < single_mean.batches[2].size(); ++i)
        one.push_back(single_mean.batches[0][i] / single_mean.batches[2][i]);
      for (std::size_t i = 0; i < piped_rate.batches[0].size() && i < piped_rate.batches[2].size(); ++i)
        piped.push_back(piped_rate.batches[0][i] / piped_rate.batches[2][i]);
      std::printf("this build / the %s, side by side: one at a time %.3fx %s, pipelined rate %.3fx %s\n",
                  sides[2]->name(), median(one), spread(one, "(%.3f-%.3f)").c_str(), median(piped),
                  spread(piped, "(%.3f-%.3f)").c_str());
    }
    std::printf("(batch times of the sides run next to each other)\n");
    print_floor(single, single_mean, piped_rate, pipe_trip, pipe_trip_all, pipe_rate, inflight);
  }
  return 0;
}
