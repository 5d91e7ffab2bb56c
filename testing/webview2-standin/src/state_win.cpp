#include "state.h"

#include <cstdlib>

namespace vorlix::standin {

// Each record sits behind a unique_ptr, so raw pointers to it stay valid when the list grows. The
// list itself is never destroyed.
std::vector<std::unique_ptr<webview_record>>& webviews() {
  static auto* v = new std::vector<std::unique_ptr<webview_record>>();
  return *v;
}

// Records are stored by value here, so adding one may move the others; do not keep a reference
// across an addition.
std::vector<environment_record>& environments() {
  static auto* v = new std::vector<environment_record>();
  return *v;
}

std::string env_text(const char* name) {
  char buf[4096];
  DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  // A result of 0 means unset or empty. A result of the buffer size or more means the text did not
  // fit, and it is then treated as unset instead of being cut.
  if (n == 0 || n >= sizeof buf) return {};
  return std::string(buf, n);
}

std::wstring browser_version() {
  std::string v = env_text("VORLIX_STANDIN_VERSION");
  if (v.empty()) v = "120.0.2210.91";
  // Widens byte by byte, which is right for ASCII text such as a version number.
  return std::wstring(v.begin(), v.end());
}

// "fail:0x80004005*3,slow:300" gives four entries: three failures, then one of 300 ms. Empty text
// is a valid empty list, but a trailing comma leaves an empty item and is refused. After false,
// out may hold the entries before the bad one.
bool parse_outcomes(const std::string& text, std::vector<outcome>& out) {
  out.clear();
  std::size_t at = 0;
  while (at <= text.size() && !text.empty()) {
    std::size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    int repeat = 1;
    if (std::size_t star = item.find('*'); star != std::string::npos) {
      // A star without a number reads as 0 and is refused, as is "*0".
      repeat = std::atoi(item.c_str() + star + 1);
      item.resize(star);
      if (repeat < 1) return false;
    }
    std::string word = item.substr(0, item.find(':'));
    std::string arg = item.find(':') == std::string::npos ? std::string() : item.substr(item.find(':') + 1);
    outcome o;
    char* end = nullptr;
    if (word == "ok") {
      o.what = outcome::kind::ok;
    } else if (word == "slow" || word == "late") {
      o.what = word == "slow" ? outcome::kind::slow : outcome::kind::late;
      o.ms = static_cast<UINT>(std::strtoul(arg.c_str(), &end, 10));
      if (arg.empty() || *end) return false;
    } else if (word == "fail" || word == "error") {
      o.what = word == "fail" ? outcome::kind::fail : outcome::kind::error;
      // Base 0 accepts hex and decimal. The unsigned parse keeps codes such as 0x80004005, which
      // are too large for a signed long.
      o.hr = static_cast<HRESULT>(std::strtoul(arg.c_str(), &end, 0));
      if (arg.empty() || *end) return false;
    } else if (word == "slowfail") {
      // slowfail:<ms>:<hr>: an error completion that takes its time.
      o.what = outcome::kind::slow_fail;
      o.ms = static_cast<UINT>(std::strtoul(arg.c_str(), &end, 10));
      // For "slowfail:200:0x80004005" the first number must stop exactly at the second colon; the
      // code is parsed from behind it.
      if (arg.empty() || *end != ':') return false;
      std::string hr = end + 1;
      o.hr = static_cast<HRESULT>(std::strtoul(hr.c_str(), &end, 0));
      if (hr.empty() || *end) return false;
    } else if (word == "abort") {
      o.what = outcome::kind::error;
      o.hr = E_ABORT;
    } else if (word == "never") {
      o.what = outcome::kind::never;
    } else {
      return false;
    }
    for (int i = 0; i < repeat; ++i) out.push_back(o);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

namespace {

struct outcome_queue {
  bool configured = false;
  std::string text;     // the list in use
  std::vector<outcome> list;
  std::size_t next = 0;
};

outcome_queue& queue(creation c) {
  static outcome_queue q[2];
  return q[c == creation::environment ? 0 : 1];
}

void load(outcome_queue& q, const std::string& text) {
  q.text = text;
  q.next = 0;
  // A bad list counts as an empty one, so creations then succeed.
  if (!parse_outcomes(text, q.list)) q.list.clear();
}

int version_from_env(const char* name, int all) {
  std::string t = env_text(name);
  // Unset gives the caller's fallback; text that is not a number, 0 or a negative number gives 1.
  if (t.empty()) return all;
  int v = std::atoi(t.c_str());
  return v < 1 ? 1 : v;
}

// 0 means not configured.
int configured_webview = 0;
int configured_controller = 0;

}  // namespace

outcome next_outcome(creation c) {
  outcome_queue& q = queue(c);
  if (!q.configured) {
    std::string t = env_text(c == creation::environment ? "VORLIX_STANDIN_ENV" : "VORLIX_STANDIN_CONTROLLER");
    // The variable is read at each call, but the list restarts just when its text has changed;
    // otherwise the position is kept.
    if (t != q.text) load(q, t);
  }
  if (q.next < q.list.size()) return q.list[q.next++];
  return {};
}

void set_outcomes(creation c, const std::string& text) {
  outcome_queue& q = queue(c);
  // From here on the environment variable is ignored for this kind of creation, even if the text
  // is empty.
  q.configured = true;
  load(q, text);
}

int webview_version() { return configured_webview ? configured_webview : version_from_env("VORLIX_STANDIN_WEBVIEW_VERSION", 1000); }
int controller_version() {
  return configured_controller ? configured_controller : version_from_env("VORLIX_STANDIN_CONTROLLER_VERSION", 1000);
}
void set_versions(int webview, int controller) {
  // Values of 0 or less are skipped, so one version can be set without touching the other.
  if (webview > 0) configured_webview = webview;
  if (controller > 0) configured_controller = controller;
}

bool parse_navigation_outcomes(const std::string& text, std::vector<navigation_outcome>& out) {
  out.clear();
  std::size_t at = 0;
  while (!text.empty()) {
    std::size_t comma = text.find(',', at);
    std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    int repeat = 1;
    if (std::size_t star = item.find('*'); star != std::string::npos) {
      repeat = std::atoi(item.c_str() + star + 1);
      item.resize(star);
      if (repeat < 1) return false;
    }
    navigation_outcome o;
    if (item == "ok") {
      o.what = navigation_outcome::kind::ok;
    } else if (item == "drop") {
      o.what = navigation_outcome::kind::drop;
    } else if (item == "silentCancel") {
      o.what = navigation_outcome::kind::silent_cancel;
    } else if (item.rfind("lateCancel:", 0) == 0 && item.size() > 11) {
      char* end = nullptr;
      o.what = navigation_outcome::kind::late_cancel;
      o.ms = static_cast<UINT>(std::strtoul(item.c_str() + 11, &end, 10));
      if (*end) return false;
    } else if (item.rfind("fail:", 0) == 0 && item.size() > 5) {
      char* end = nullptr;
      o.what = navigation_outcome::kind::fail;
      o.status = static_cast<int>(std::strtol(item.c_str() + 5, &end, 10));
      if (*end) return false;
    } else if (item.rfind("errorPage:", 0) == 0 && item.size() > 10) {
      char* end = nullptr;
      o.what = navigation_outcome::kind::error_page;
      o.status = static_cast<int>(std::strtol(item.c_str() + 10, &end, 10));
      if (*end) return false;
    } else {
      return false;
    }
    for (int i = 0; i < repeat; ++i) out.push_back(o);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

namespace {

std::vector<navigation_outcome> default_navigations;
std::size_t default_navigation_at = 0;

}  // namespace

navigation_outcome next_navigation_outcome(webview_record& r) {
  // With two own entries and one default, navigations one and two use the own list, the third the
  // default and the fourth succeeds. The default position is shared by all views.
  if (r.nav_outcome_at < r.nav_outcomes.size()) return r.nav_outcomes[r.nav_outcome_at++];
  if (default_navigation_at < default_navigations.size()) return default_navigations[default_navigation_at++];
  return {};
}

void set_default_navigation_outcomes(std::vector<navigation_outcome> list) {
  default_navigations = std::move(list);
  default_navigation_at = 0;
}

}  // namespace vorlix::standin
