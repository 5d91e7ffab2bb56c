// One side of the page round-trip benchmark: a Chromium page whose calls reach this program
// either through the launcher (CALL on its pipe, answered with RET) or straight from the
// browser (a binding, answered with Runtime.evaluate: the ceiling). Both load the same page
// (bench_page.html) and run the same loop in it; the page times its calls itself.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "json_lite.h"

namespace vorlix::bench {

using json = vorlix::standin::json::value;

// What the page reports after a batch: every call's round trip and the batch's time (ms),
// and when each call was made and settled (ms since 1970, the page's clock).
struct page_report {
  std::vector<double> samples_ms;
  double elapsed_ms = 0;
  std::vector<double> sent_ms, settled_ms;
  // Filled in by page_side::run: when the backend read each call and wrote its answer (ms
  // since 1970, this machine's clock, which the page's clock is also read from); 0 if unseen.
  std::vector<double> backend_in_ms, backend_out_ms;
};

// The wall clock in ms since 1970, as the page's performance.timeOrigin + now() counts.
double wall_ms();
// A steady clock in ms, for intervals.
double steady_ms();

// Reports arrive on a reader thread and are taken by tag on the benchmark's thread.
class report_box {
 public:
  // `payload` is the page's call payload, {"method":"bench.report","params":{...}}.
  void put_payload(const std::string& payload);
  bool take(const std::string& tag, DWORD timeout_ms, page_report* out);

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<std::string, page_report> reports_;
};

class page_side {
 public:
  virtual ~page_side() = default;
  virtual const char* name() const = 0;
  // Opens the page and waits until its script has announced itself.
  virtual bool start(std::string* error) = 0;
  // Runs `count` calls, `inflight` at a time, in the page and waits for its report.
  bool run(const std::string& tag, int count, int inflight, page_report* out);
  virtual void stop() = 0;

 protected:
  // Starts window.__benchRun in the page (the script text is given).
  virtual bool evaluate(const std::string& script) = 0;
  // Whether the page is to call through the benchmark's own binding.
  virtual bool straight() const { return false; }
  // Reader threads: a call's payload text came in at `in_ms` and was answered at `out_ms`.
  void stamp(std::string_view payload, double in_ms, double out_ms);
  report_box reports_;

 private:
  std::mutex stamps_mutex_;
  std::vector<double> in_ms_, out_ms_;
};

// "Z:\a\b c.html" as the browser sees it: "file:///a/b%20c.html" (Wine's Z: is the root).
std::string linux_file_url(const std::wstring& windows_path);

}  // namespace vorlix::bench
