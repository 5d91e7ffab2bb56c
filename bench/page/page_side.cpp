/*
 * Starts a batch in the page and gathers its timings from both ends. run() sends the script, then
 * sleeps until the report with its tag reaches the box from the side's receiving thread. That
 * thread also stamps the calls, and run() adds those backend times to the report.
 */
#include "page_side.h"

#include <cstdio>

#include "peer/peer.h"

namespace vorlix::bench {

void report_box::put_payload(const std::string& payload) {
  bool ok = false;
  json call = vorlix::standin::json::parse(payload, &ok);
  if (!ok || call["method"].str() != "bench.report") return;
  const json& params = call["params"];
  page_report r;
  r.elapsed_ms = params["elapsed"].number();
  for (const auto& s : params["samples"].items()) r.samples_ms.push_back(s.number());
  // Sent and settled times are offsets from origin; adding it puts them on the wall clock of the
  // backend's stamps, so the two can be subtracted. Origin 5000 and offset 2.5 give 5002.5.
  double origin = params["origin"].number();
  for (const auto& s : params["sent"].items()) r.sent_ms.push_back(origin + s.number());
  for (const auto& s : params["settled"].items()) r.settled_ms.push_back(origin + s.number());
  {
    std::lock_guard lock(mutex_);
    reports_[params["tag"].str()] = std::move(r);
  }
  arrived_.notify_all();
}

// A report that came before this call is found at once. Each is handed out once, and on a timeout
// out stays untouched.
bool report_box::take(const std::string& tag, DWORD timeout_ms, page_report* out) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return reports_.count(tag) > 0; }))
    return false;
  *out = std::move(reports_[tag]);
  reports_.erase(tag);
  return true;
}

double wall_ms() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  // FILETIME counts 100 ns ticks from 1601: the subtraction moves zero to 1970, and 10,000 ticks
  // make a millisecond.
  return static_cast<double>(t.QuadPart - 116444736000000000ULL) / 1e4;
}

double steady_ms() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1e3 / static_cast<double>(freq.QuadPart);
}

void page_side::stamp(std::string_view payload, double in_ms, double out_ms) {
  // {"i":N} of the call's payload, quoted once inside the array the call arrives in: {\"i\":N}.
  constexpr std::string_view key = "{\\\"i\\\":";
  std::size_t at = payload.find(key);
  if (at == std::string_view::npos) return;
  std::size_t i = 0, k = at + key.size();
  bool digits = false;
  for (; k < payload.size() && payload[k] >= '0' && payload[k] <= '9'; ++k, digits = true)
    i = i * 10 + static_cast<std::size_t>(payload[k] - '0');
  // The cap bounds how far the vectors below can grow.
  if (!digits || i > 1000000) return;
  std::lock_guard lock(stamps_mutex_);
  if (in_ms_.size() <= i) {
    in_ms_.resize(i + 1);
    out_ms_.resize(i + 1);
  }
  in_ms_[i] = in_ms;
  out_ms_[i] = out_ms;
}

bool page_side::run(const std::string& tag, int count, int inflight, page_report* out) {
  {
    // Cleared before the script goes out, since calls may arrive right after it. A zero that
    // remains marks a call without a stamp.
    std::lock_guard lock(stamps_mutex_);
    in_ms_.assign(static_cast<std::size_t>(count), 0);
    out_ms_.assign(static_cast<std::size_t>(count), 0);
  }
  // Tags are the benchmark's own short names; quoting keeps the script well-formed anyway.
  std::string script = "window.__benchRun(" + vorlix::standin::json::quote(tag) + "," + std::to_string(count) + "," +
                       std::to_string(inflight) + (straight() ? ",true)" : ")");
  if (!evaluate(script) || !reports_.take(tag, 120000, out)) return false;
  std::lock_guard lock(stamps_mutex_);
  out->backend_in_ms = in_ms_;
  out->backend_out_ms = out_ms_;
  return true;
}

std::string linux_file_url(const std::wstring& windows_path) {
  std::string path = vorlix::peer::to_utf8(windows_path);
  if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') path.erase(0, 2);
  std::string url = "file://";
  for (unsigned char c : path) {
    if (c == '\\') {
      url += '/';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      url += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      url += hex;
    }
  }
  return url;
}

}  // namespace vorlix::bench
