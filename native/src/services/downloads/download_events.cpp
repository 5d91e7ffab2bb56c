/*
 * Formats the steps of a download as DOWNLOAD lines. The shared keys are written first and the
 * object is left open, so each public function appends its own keys and the closing brace. Names,
 * paths and error texts are quoted as JSON, while state words need no escaping.
 */
#include "services/downloads/download_events.h"

#include "text/text.h"

namespace vorlix::services::downloads {

namespace {

const char* state_word(download_state s) {
  switch (s) {
    case download_state::started: return "started";
    case download_state::progress: return "progress";
    case download_state::done: return "done";
    case download_state::failed: return "failed";
    case download_state::cancelled: return "cancelled";
    case download_state::denied: return "denied";
  }
  // Reached only by a value outside the enum; every named state returns above.
  return "failed";
}

// Everything up to and including the state; the caller adds its extras and the brace.
std::string head(const download_info& d, download_state s) {
  std::string out = "DOWNLOAD {\"id\":" + std::to_string(d.id);
  out += ",\"url\":" + text::json_quote(d.url);
  out += ",\"filename\":" + text::json_quote(d.filename);
  out += ",\"path\":" + (d.path.empty() ? std::string("null") : text::json_quote(d.path));
  out += ",\"state\":\"";
  out += state_word(s);
  out += '"';
  return out;
}

}  // namespace

std::string download_line(const download_info& d, download_state state) { return head(d, state) + "}"; }

std::string download_progress_line(const download_info& d, std::int64_t bytes, std::int64_t total) {
  std::string out = head(d, download_state::progress);
  // The sign is checked before the cast, because -1 would otherwise print as 18446744073709551615.
  out += ",\"bytes\":" + std::to_string(bytes < 0 ? 0 : static_cast<std::uint64_t>(bytes));
  out += ",\"total\":" + std::to_string(total < 1 ? -1 : total);
  return out + "}";
}

std::string download_failed_line(const download_info& d, int reason) {
  // The joined text is a std::string, so this calls the overload below and not itself.
  return download_failed_line(d, "download interrupted (" + std::to_string(reason) + ")");
}

std::string download_failed_line(const download_info& d, const std::string& error) {
  return head(d, download_state::failed) + ",\"error\":" + text::json_quote(error) + "}";
}

}  // namespace vorlix::services::downloads
