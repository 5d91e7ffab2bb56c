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
  {
    std::lock_guard lock(mutex_);
    reports_[params["tag"].str()] = std::move(r);
  }
  arrived_.notify_all();
}

bool report_box::take(const std::string& tag, DWORD timeout_ms, page_report* out) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return reports_.count(tag) > 0; }))
    return false;
  *out = std::move(reports_[tag]);
  reports_.erase(tag);
  return true;
}

bool page_side::run(const std::string& tag, int count, int inflight, page_report* out) {
  // Tags are the benchmark's own short names; quoting keeps the script well-formed anyway.
  std::string script = "window.__benchRun(" + vorlix::standin::json::quote(tag) + "," + std::to_string(count) + "," +
                       std::to_string(inflight) + ")";
  return evaluate(script) && reports_.take(tag, 120000, out);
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
