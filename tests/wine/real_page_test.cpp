// Real pages through the real launcher: the stand-in runtime backs each web view with a
// page of a headless Chromium (VORLIX_STANDIN_BROWSER), and the test plays the backend.
// What the page did is read from the calls it makes (the backend's own view): the test
// pages report through vorl.api.call('report', {kind, data}).
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "launch_fixture.h"
#include "loopback_listener.h"
#include "peer/peer.h"
#include "standin_client.h"

namespace {

using namespace vorlix::testing;
using vorlix::peer::to_utf8;
using vorlix::standin::json::parse;
using vorlix::standin::json::quote;
using vorlix::standin::json::value;

constexpr DWORD page_wait = 20000;

std::string env_var(const wchar_t* name) {
  wchar_t buf[512];
  const DWORD n = GetEnvironmentVariableW(name, buf, 512);
  return n > 0 && n < 512 ? to_utf8(std::wstring(buf, n)) : std::string();
}

// What every test page shares: report() and ask() for the backend to observe, and
// handlers for the events the backend pushes.
const char* const page_script = R"JS(
  function report(kind, data) { return vorl.api.call('report', {kind: kind, data: data}); }
  function ask(tag) {
    return vorl.api.call('ask', {tag: tag}).then(
      function (v) { return report('settled', {tag: tag, ok: true, value: v}); },
      function (e) { return report('settled', {tag: tag, ok: false,
                                                value: e instanceof Error ? {message: e.message} : e}); });
  }
  var off = vorl.api.on('once', function (d) { off(); report('once', d); });
  vorl.api.on('tick', function (d) { report('tick', d); });
  vorl.api.on('tick', function (d) { if (d.n === 2) throw new Error('a failing handler'); });
  vorl.api.on('tick', function (d) { report('tick-late', d); });
  report('ready', {vorl: typeof window.vorl, invoke: typeof window.__invoke, win: vorl.win.id,
                   href: location.href, title: document.title});
)JS";

std::string test_page(const std::string& title) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><p>" +
         title + "</p><script>" + page_script + "</script></body></html>";
}

// One page call as the backend receives it.
struct page_call {
  std::string id;
  std::string window;  // "main", or the part of the id before ':'
  std::string method;
  value params;
  std::string origin;
};

std::optional<page_call> parse_call(const std::string& line) {
  if (line.rfind("CALL ", 0) != 0) return std::nullopt;
  const auto cut = line.find(' ', 5);
  if (cut == std::string::npos) return std::nullopt;
  bool ok = false;
  const value args = parse(std::string_view(line).substr(cut + 1), &ok);
  if (!ok || args.size() != 2) return std::nullopt;
  const value payload = parse(args[0].str(), &ok);
  if (!ok) return std::nullopt;
  page_call c;
  c.id = line.substr(5, cut - 5);
  const auto colon = c.id.find(':');
  c.window = colon == std::string::npos ? "main" : c.id.substr(0, colon);
  c.method = payload["method"].str();
  c.params = payload["params"];
  c.origin = args[1].str();
  return c;
}

// A page for the navigation test, served over http on 127.0.0.1 by this process (the
// browser on the Linux side reaches Wine's sockets directly).
class http_page_server {
 public:
  explicit http_page_server(std::string body) : body_(std::move(body)) {
    if (listener_.port() != 0) thread_ = std::thread([this] { serve(); });
  }
  ~http_page_server() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return listener_.port(); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port()) + path; }
  int pages_served() const { return served_; }
  int popups_served() const { return popups_served_; }

 private:
  void serve() {
    while (!stopping_) {
      std::optional<SOCKET> next = listener_.accept_step();
      if (!next) continue;
      SOCKET s = *next;
      if (s == INVALID_SOCKET) return;
      const std::string request = loopback_listener::read_request_head(s);
      if (request.rfind("GET /next.html ", 0) == 0) {
        ++served_;
        reply(s, "200 OK", body_);
      } else if (request.rfind("GET /pop.html ", 0) == 0) {
        ++popups_served_;
        reply(s, "200 OK", body_);
      } else if (request.rfind("GET /slow.bin ", 0) == 0) {
        // A download that starts and then waits: still under way when the test ends.
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
            "Content-Disposition: attachment; filename=\"slow.bin\"\r\nContent-Length: 10000000\r\n\r\n";
        send(s, head.data(), static_cast<int>(head.size()), 0);
        const std::string some(4096, 'x');
        send(s, some.data(), static_cast<int>(some.size()), 0);
        while (!stopping_) Sleep(50);
      } else if (!request.empty()) {
        reply(s, "404 Not Found", "");
      }
      shutdown(s, SD_SEND);
      closesocket(s);
    }
  }
  static void reply(SOCKET s, const char* status, const std::string& body) {
    const std::string r = std::string("HTTP/1.1 ") + status +
                          "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    send(s, r.data(), static_cast<int>(r.size()), 0);
  }

  std::string body_;
  vorlix::testing::loopback_listener listener_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> served_{0};
  std::atomic<int> popups_served_{0};
  std::thread thread_;
};

// start() may fail or skip the test; either ends the test there.
#define START(html)                     \
  do {                                  \
    ASSERT_NO_FATAL_FAILURE(start(html)); \
    if (IsSkipped()) return;            \
  } while (0)

class PageThroughLauncher : public ::testing::Test {
 protected:
  void SetUp() override {
    endpoint_ = env_var(L"VORLIX_CHROMIUM_DEVTOOLS");
    if (endpoint_.empty()) {
      if (env_var(L"VORLIX_REQUIRE_CHROMIUM") == "1") FAIL() << "VORLIX_REQUIRE_CHROMIUM=1 but no VORLIX_CHROMIUM_DEVTOOLS";
      GTEST_SKIP() << "no Chromium: VORLIX_CHROMIUM_DEVTOOLS is unset (scripts/chromium-session.sh sets it)";
    }
  }

  // Starts the launcher on a page with this HTML, its web views real.
  void start(const std::string& html) {
    dir_ = fresh_dir(L"realpage");
    const std::wstring exe = dir_ + L"\\vorlix-launcher.exe";
    ASSERT_TRUE(CopyFileW(vorlix::peer::beside_me(L"vorlix-launcher.exe").c_str(), exe.c_str(), FALSE));
    ASSERT_TRUE(vorlix::standin::place_loader(dir_));
    const std::wstring page = dir_ + L"\\page.html";
    write_file(page, html);
    vorlix::peer::launch how;
    how.exe = exe;
    how.args = {page, server_.name(), L"real page", L"800x600"};
    control_pipe_ = vorlix::peer::unique_pipe_name(L"vorlix-standin-realpage");
    const std::wstring& control_pipe = control_pipe_;
    how.set_env = {{L"VORLIX_STANDIN_PIPE", control_pipe},
                   {L"VORLIX_WEBVIEW2_DATA", dir_ + L"\\data"},
                   {L"VORLIX_STANDIN_BROWSER", vorlix::peer::to_utf16(endpoint_)}};
    how.unset_env = {L"VORLIX_PIPE_TOKEN", L"VORLIX_LAUNCHER_DEBUG", L"VORLIX_NO_MAIN_WINDOW",
                     L"VORLIX_STANDIN_ENV", L"VORLIX_STANDIN_CONTROLLER", L"VORLIX_STANDIN_NAVIGATIONS",
                     L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"VORLIX_STANDIN_VERSION", L"VORLIX_INJECT"};
    how.set_env.insert(how.set_env.end(), extra_env_.begin(), extra_env_.end());
    process_ = std::make_unique<vorlix::peer::child>(how);
    ASSERT_TRUE(process_->ok()) << process_->start_error();
    server_.pass_over({"WINSTATE ", "WINGEOM "});
    ASSERT_TRUE(server_.accept(launch_wait, process_.get()));
    ASSERT_TRUE(server_.read_until("SYS theme ", launch_wait)) << "launcher's stderr:\n" << process_->err();
    // A stand-in built without the real-browser mode ignores the switch and paints a
    // placeholder, where no page script ever runs.
    auto control = vorlix::standin::client::connect_name(control_pipe, launch_wait);
    ASSERT_TRUE(control);
    value state = control->call(R"({"op":"state"})");
    for (int i = 0; i < 100 && !state.has("webview"); ++i) {
      Sleep(50);
      state = control->call(R"({"op":"state"})");
    }
    ASSERT_TRUE(state.has("webview")) << "no web view: is the browser at " << endpoint_
                                      << " reachable? launcher's stderr:\n" << process_->err();
    if (!state.has("real")) GTEST_SKIP() << "this stand-in runtime has no real-browser mode";
  }

  void TearDown() override {
    if (!process_) return;
    server_.write_line("QUIT");
    const auto code = process_->wait(launch_wait);
    EXPECT_EQ(code, std::optional<DWORD>(0)) << process_->err();
  }

  void send(const std::string& line) { ASSERT_TRUE(server_.write_line(line)); }
  void eval(const std::string& script, const std::string& window = "") {
    send((window.empty() ? "EVAL " : "EVAL@" + window + " ") + script);
  }
  void push(const std::string& event, const std::string& data_json, const std::string& window = "") {
    eval("window.__emit({\"event\":" + quote(event) + ",\"data\":" + data_json + "})", window);
  }

  // Reads the wire until a line `want` accepts. Page calls met on the way are kept for
  // next_call, and the shim's greeting and the reports are answered as a backend would.
  template <typename Want>
  std::optional<std::string> next_line(Want want, DWORD timeout_ms = page_wait) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
      const ULONGLONG now = GetTickCount64();
      if (now >= end) return std::nullopt;
      auto line = server_.read_line(static_cast<DWORD>(end - now));
      if (!line) return std::nullopt;
      lines_.push_back(*line);
      if (want(*line)) return line;
      if (auto c = parse_call(*line)) {
        if (c->method == "client.hello" || c->method == "report") send("RET " + c->id + " 0 null");
        if (c->method != "client.hello") calls_.push_back(*c);
      }
    }
  }

  // The next call of `method` from `window` (the ones read earlier first).
  std::optional<page_call> next_call(const std::string& method, const std::string& window = "main",
                                     DWORD timeout_ms = page_wait) {
    auto match = [&](const page_call& c) { return c.method == method && c.window == window; };
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
      if (match(*it)) {
        page_call c = *it;
        calls_.erase(it);
        return c;
      }
    }
    std::optional<page_call> found;
    next_line([&](const std::string& line) {
      auto c = parse_call(line);
      if (!c || !match(*c)) return false;
      if (method == "report") send("RET " + c->id + " 0 null");
      found = *c;
      return true;
    }, timeout_ms);
    return found;
  }

  // The next report of this kind: its data.
  std::optional<value> report(const std::string& kind, const std::string& window = "main",
                              DWORD timeout_ms = page_wait) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    std::deque<page_call> others;
    std::optional<value> data;
    while (!data) {
      const ULONGLONG now = GetTickCount64();
      auto c = now < end ? next_call("report", window, static_cast<DWORD>(end - now)) : std::nullopt;
      if (!c) break;
      if (c->params["kind"].str() == kind) data = c->params["data"];
      else others.push_back(*c);
    }
    calls_.insert(calls_.begin(), others.begin(), others.end());
    return data;
  }

  std::string wire() const {
    std::string all;
    for (const auto& l : lines_) all += "  " + l + "\n";
    return all;
  }

  // The title the stand-in reports for the web view whose URL ends in `url_end`, once it
  // starts with `prefix` (empty when it never does).
  std::string title_of(const std::string& url_end, const std::string& prefix) {
    auto control = vorlix::standin::client::connect_name(control_pipe_, launch_wait);
    if (!control) return {};
    const ULONGLONG end = GetTickCount64() + page_wait;
    while (GetTickCount64() < end) {
      value list = control->call(R"({"op":"list"})");
      for (std::size_t i = 0; i < list["webviews"].size(); ++i) {
        const std::string url = list["webviews"][i]["url"].str();
        const std::string title = list["webviews"][i]["title"].str();
        if (url.size() >= url_end.size() && url.compare(url.size() - url_end.size(), url_end.size(), url_end) == 0 &&
            title.rfind(prefix, 0) == 0)
          return title;
      }
      Sleep(50);
    }
    return {};
  }

  std::vector<std::pair<std::wstring, std::wstring>> extra_env_;  // set before start()
  std::string endpoint_;
  std::wstring control_pipe_;
  std::wstring dir_;
  vorlix::peer::pipe_server server_;
  std::unique_ptr<vorlix::peer::child> process_;
  std::vector<std::string> lines_;
  std::deque<page_call> calls_;
};

TEST_F(PageThroughLauncher, PageHasTheInjectedApiAndItsCallsReachTheBackendWithTheirOrigin) {
  START(test_page("real page"));
  // The shim greets first, from the document-start scripts, before the page's own script.
  std::optional<std::string> hello = next_line([](const std::string& l) {
    auto c = parse_call(l);
    return c && c->method == "client.hello";
  });
  ASSERT_TRUE(hello) << "the page never called the backend; wire:\n" << wire();
  const page_call greeting = *parse_call(*hello);
  EXPECT_EQ(greeting.id.size(), 32u);
  EXPECT_EQ(greeting.id.find_first_not_of("0123456789abcdef"), std::string::npos) << greeting.id;
  EXPECT_EQ(greeting.origin, "file://");
  send("RET " + greeting.id + " 0 null");

  auto ready = next_call("report");
  ASSERT_TRUE(ready) << wire();
  EXPECT_EQ(ready->origin, "file://");
  EXPECT_NE(ready->id, greeting.id);
  const value& d = ready->params["data"];
  EXPECT_EQ(ready->params["kind"].str(), "ready");
  EXPECT_EQ(d["vorl"].str(), "object");
  EXPECT_EQ(d["invoke"].str(), "function");
  EXPECT_EQ(d["win"].str(), "main");
  EXPECT_EQ(d["title"].str(), "real page");
  EXPECT_EQ(d["href"].str().rfind("file:///", 0), 0u) << d["href"].str();
}

TEST_F(PageThroughLauncher, ReplySettlesThePagePromiseWithItsPayloadAndAnErrorStatusRejectsIt) {
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  struct reply_case {
    const char* tag;
    const char* status;
    const char* payload;
    bool fulfilled;
    const char* seen;  // what the page's handler got, as JSON
  };
  const reply_case cases[] = {
      {"object", "0", R"({"answer":42,"text":"\u00e9 \"q\" \\ end","list":[1,null,true]})", true,
       R"({"answer":42,"text":"é \"q\" \\ end","list":[1,null,true]})"},
      {"null", "0", "null", true, "null"},
      {"error", "1", R"({"error":"refused"})", false, R"({"error":"refused"})"},
      {"other-status", "7", R"("seven")", false, R"("seven")"},
      {"negative-status", "-1", R"("minus")", false, R"("minus")"},
      {"del\x7fin-tag", "0", "1", true, "1"},  // JSON.stringify leaves DEL raw in the call
      {"not-json", "0", "{oops", false, R"({"message":"Failed to parse binding result as JSON"})"},
  };
  for (const auto& rc : cases) {
    SCOPED_TRACE(rc.tag);
    eval(std::string("ask('") + rc.tag + "')");
    auto asked = next_call("ask");
    ASSERT_TRUE(asked) << wire();
    EXPECT_EQ(asked->params["tag"].str(), rc.tag);
    EXPECT_EQ(asked->origin, "file://");
    send("RET " + asked->id + " " + rc.status + " " + rc.payload);
    auto settled = report("settled");
    ASSERT_TRUE(settled) << wire();
    EXPECT_EQ((*settled)["tag"].str(), rc.tag);
    EXPECT_EQ((*settled)["ok"].boolean(), rc.fulfilled);
    EXPECT_EQ((*settled)["value"].dump(), parse(rc.seen).dump());
  }
  // A reply to an id the page never issued changes nothing; the next call still works.
  send("RET 0123456789abcdef0123456789abcdef 0 {\"stray\":true}");
  eval("ask('after-stray')");
  auto asked = next_call("ask");
  ASSERT_TRUE(asked);
  send("RET " + asked->id + " 0 1");
  auto settled = report("settled");
  ASSERT_TRUE(settled);
  EXPECT_EQ((*settled)["tag"].str(), "after-stray");
  EXPECT_EQ((*settled)["value"].dump(), "1");
}

TEST_F(PageThroughLauncher, EventsPushedByTheBackendReachVorlOnHandlersInOrder) {
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  for (int n = 1; n <= 3; ++n) push("tick", "{\"n\":" + std::to_string(n) + "}");
  for (int n = 1; n <= 3; ++n) {
    auto t = report("tick");
    ASSERT_TRUE(t) << wire();
    EXPECT_EQ((*t)["n"].integer(), n);
    // The handler after one that throws (at n = 2) still runs.
    auto late = report("tick-late");
    ASSERT_TRUE(late) << wire();
    EXPECT_EQ((*late)["n"].integer(), n);
  }
  // A handler that unsubscribes itself hears the event once.
  push("once", "{\"first\":true}");
  push("once", "{\"first\":false}");
  push("nobody-listens", "{}");
  eval("report('barrier', {})");
  auto once = report("once");
  ASSERT_TRUE(once) << wire();
  EXPECT_TRUE((*once)["first"].boolean());
  ASSERT_TRUE(report("barrier")) << wire();
  EXPECT_FALSE(report("once", "main", 300));
}

TEST_F(PageThroughLauncher, EvalRunsInThePage) {
  START(test_page("eval page"));
  ASSERT_TRUE(report("ready")) << wire();
  // Wire escapes are undone before the script runs: \n becomes a line break in the script.
  eval(R"(window.marker = `two\nlines`; report('eval', {title: document.title, sum: 6 * 7, lines: marker.split(String.fromCharCode(10)).length}))");
  auto r = report("eval");
  ASSERT_TRUE(r) << wire();
  EXPECT_EQ((*r)["title"].str(), "eval page");
  EXPECT_EQ((*r)["sum"].integer(), 42);
  EXPECT_EQ((*r)["lines"].integer(), 2);
  // The page's state persists between scripts (same document).
  eval("report('again', {marker: typeof window.marker})");
  auto again = report("again");
  ASSERT_TRUE(again) << wire();
  EXPECT_EQ((*again)["marker"].str(), "string");
}

TEST_F(PageThroughLauncher, NavigationQuestionsAreAnsweredDenyThenAllow) {
  http_page_server http(
      "<!doctype html><title>next</title><p>next</p><script>"
      "vorl.api.call('report', {kind: 'arrived', data: {href: location.href, win: vorl.win.id}});"
      "</script>");
  ASSERT_NE(http.port(), 0);
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  const std::string target = http.url("/next.html");

  // Deny: the page stays on its own document.
  eval("window.marker = 'old document'; location.href = " + quote(target));
  auto q = next_line([](const std::string& l) { return l.rfind("NAVQ ", 0) == 0; });
  ASSERT_TRUE(q) << wire();
  const std::string question = q->substr(5, q->find(' ', 5) - 5);
  EXPECT_EQ(q->substr(5 + question.size() + 1), "main\t" + target + "\tmain");
  send("NAVR " + question + " deny");
  eval("report('where', {href: location.href, marker: window.marker || null})");
  auto where = report("where");
  ASSERT_TRUE(where) << wire();
  EXPECT_EQ((*where)["href"].str().rfind("file:///", 0), 0u) << (*where)["href"].str();
  EXPECT_EQ((*where)["marker"].str(), "old document");
  EXPECT_EQ(http.pages_served(), 0);

  // Allow: the launcher carries the navigation out and the new page's calls carry its origin.
  eval("location.href = " + quote(target));
  auto q2 = next_line([](const std::string& l) { return l.rfind("NAVQ ", 0) == 0; });
  ASSERT_TRUE(q2) << wire();
  const std::string question2 = q2->substr(5, q2->find(' ', 5) - 5);
  EXPECT_NE(question2, question);
  send("NAVR " + question2 + " allow");
  auto arrived = next_call("report");
  ASSERT_TRUE(arrived) << wire();
  EXPECT_EQ(arrived->params["kind"].str(), "arrived");
  EXPECT_EQ(arrived->params["data"]["href"].str(), target);
  EXPECT_EQ(arrived->origin, "http://127.0.0.1:" + std::to_string(http.port()));
  EXPECT_EQ(http.pages_served(), 1);
  auto finished = next_line([&](const std::string& l) {
    return l.rfind("NAV ", 0) == 0 && l.find("\"finish\"") != std::string::npos && l.find(target) != std::string::npos;
  });
  EXPECT_TRUE(finished) << wire();
}

TEST_F(PageThroughLauncher, SecondaryWindowPageTalksOnItsOwnRoute) {
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  const std::wstring second = dir_ + L"\\second.html";
  write_file(second, test_page("second page"));
  send("WINOPEN w1\t" + to_utf8(second) + "\tSecond\t400x300");

  // Its calls carry the window id and a sequence of its own, counting from 1 (the shim's
  // own calls come first: the state question of the resize grips, the greeting).
  auto ready = next_call("report", "w1");
  ASSERT_TRUE(ready) << wire();
  std::vector<std::string> w1_ids;
  for (const auto& line : lines_) {
    auto c = parse_call(line);
    if (c && c->window == "w1") w1_ids.push_back(c->id);
  }
  ASSERT_FALSE(w1_ids.empty());
  for (std::size_t i = 0; i < w1_ids.size(); ++i) EXPECT_EQ(w1_ids[i], "w1:" + std::to_string(i + 1)) << wire();
  EXPECT_EQ(ready->id, w1_ids.back());
  EXPECT_EQ(ready->origin, "file://");
  EXPECT_EQ(ready->params["data"]["win"].str(), "w1");
  EXPECT_EQ(ready->params["data"]["title"].str(), "second page");
  EXPECT_EQ(ready->params["data"]["invoke"].str(), "function");

  // Replies and events go to that window only.
  eval("ask('in w1')", "w1");
  auto asked = next_call("ask", "w1");
  ASSERT_TRUE(asked) << wire();
  send("RET " + asked->id + " 0 {\"for\":\"w1\"}");
  auto settled = report("settled", "w1");
  ASSERT_TRUE(settled) << wire();
  EXPECT_TRUE((*settled)["ok"].boolean());
  EXPECT_EQ((*settled)["value"]["for"].str(), "w1");
  send("RET " + asked->id + " 1 {\"again\":true}");  // settled already: ignored

  push("tick", "{\"n\":9}", "w1");
  auto tick = report("tick", "w1");
  ASSERT_TRUE(tick) << wire();
  EXPECT_EQ((*tick)["n"].integer(), 9);
  eval("report('main-check', {})");
  ASSERT_TRUE(report("main-check")) << wire();
  EXPECT_FALSE(report("tick", "main", 300)) << "an event for w1 reached the main window";

  // The main window's own calls still settle through their own route.
  eval("ask('in main')");
  auto main_ask = next_call("ask");
  ASSERT_TRUE(main_ask);
  EXPECT_EQ(main_ask->id.find(':'), std::string::npos);
  send("RET " + main_ask->id + " 0 {\"for\":\"main\"}");
  auto main_settled = report("settled");
  ASSERT_TRUE(main_settled);
  EXPECT_EQ((*main_settled)["value"]["for"].str(), "main");

  send("WINCLOSE w1");
  EXPECT_TRUE(next_line([](const std::string& l) { return l == "WINCLOSED w1"; })) << wire();
}

// A popup answered "window" gets its page from the server once, and that first document
// already has the injected API: the launcher's scripts are in before the popup loads.
TEST_F(PageThroughLauncher, APopupWindowLoadsItsPageOnceAndThatPageHasTheApi) {
  http_page_server server(test_page("popup page"));
  ASSERT_NE(server.port(), 0);
  extra_env_ = {{L"VORLIX_POPUPS", L"window"}};
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  eval("window.__p = window.open(" + quote(server.url("/pop.html")) + ", 'p', 'width=400,height=300'); 1");
  auto question = next_line([](const std::string& l) { return l.rfind("POPUPQ ", 0) == 0; });
  ASSERT_TRUE(question) << wire();
  const std::string id = question->substr(7, question->find(' ', 7) - 7);
  const std::string target = question->substr(8 + id.size(), question->find('\t') - 8 - id.size());
  ASSERT_NE(target, "-") << wire();
  send("POPUPR " + id + " window");

  auto ready = report("ready", target);
  ASSERT_TRUE(ready) << wire();
  EXPECT_EQ((*ready)["vorl"].str(), "object");
  EXPECT_EQ((*ready)["href"].str(), server.url("/pop.html"));
  EXPECT_EQ((*ready)["title"].str(), "popup page");
  EXPECT_FALSE(report("ready", target, 1500)) << "the popup's page loaded again\n" << wire();
  EXPECT_EQ(server.popups_served(), 1);
}

// A page in w1 calls the backend, then w1 goes to another page that watches every reply
// it is handed: the answer meant for the first page never reaches it, and no two CALLs on
// the wire share an id.
TEST_F(PageThroughLauncher, AReplyMeantForTheLastDocumentNeverReachesTheNextOne) {
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  const std::wstring second = dir_ + L"\\second.html";
  write_file(second, test_page("first page"));
  const std::wstring third = dir_ + L"\\third.html";
  write_file(third,
             "<!doctype html><title>watcher</title><p>watcher</p><script>"
             "var orig = window.__vorlResolve;"
             "window.__vorlResolve = function (s, ok, t) {"
             "  if (String(t).indexOf('secret') >= 0) vorl.api.call('report', {kind: 'stolen', data: {seq: s}});"
             "  return orig(s, ok, t);"
             "};"
             "for (var i = 0; i < 8; i++) vorl.api.call('pending', {i: i});"
             "vorl.api.call('report', {kind: 'arrived', data: {href: location.href}});"
             "</script>");
  send("WINOPEN w1\t" + to_utf8(second) + "\tSecond\t400x300");
  ASSERT_TRUE(report("ready", "w1")) << wire();
  eval("ask('old')", "w1");
  auto old_call = next_call("ask", "w1");
  ASSERT_TRUE(old_call) << wire();

  eval("location.href = location.href.replace('second.html', 'third.html')", "w1");
  auto arrived = report("arrived", "w1");
  ASSERT_TRUE(arrived) << wire();
  EXPECT_NE((*arrived)["href"].str().find("third.html"), std::string::npos);

  send("RET " + old_call->id + " 0 {\"secret\":1}");
  eval("vorl.api.call('probe', {}).then(function (v) { vorl.api.call('report', {kind: 'probed', data: v}); })",
       "w1");
  auto probe = next_call("probe", "w1");
  ASSERT_TRUE(probe) << wire();
  send("RET " + probe->id + " 0 {\"fine\":true}");
  auto probed = report("probed", "w1");
  ASSERT_TRUE(probed) << wire();
  EXPECT_TRUE((*probed)["fine"].boolean());
  EXPECT_FALSE(report("stolen", "w1", 300)) << wire();

  std::vector<std::string> ids;
  for (const auto& line : lines_)
    if (auto c = parse_call(line)) ids.push_back(c->id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << wire();
}

// Where the backend's rules give a page no calls, it gets no window.vorl, and what it
// posts by hand is refused by the launcher all the same.
TEST_F(PageThroughLauncher, APageTheRulesGiveNoCallsHasNoVorl) {
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  const std::string probe =
      "<!doctype html><title>probe</title><script>"
      "document.title = 'vorl:' + typeof window.vorl + ' invoke:' + typeof window.__invoke;"
      "try { window.__invoke(JSON.stringify({method: 'sneak', params: {}})); } catch (e) {}"
      "window.chrome.webview.postMessage('77:' + JSON.stringify({method: 'sneak', params: {}}));"
      "</script>";
  write_file(dir_ + L"\\closed.html", probe);
  write_file(dir_ + L"\\open.html", probe);
  send("POLICY@w1 https://elsewhere.example calls");
  send("POLICY@w2 file:// calls");
  send("WINOPEN w1\t" + to_utf8(dir_ + L"\\closed.html") + "\tClosed\t400x300");
  send("WINOPEN w2\t" + to_utf8(dir_ + L"\\open.html") + "\tOpen\t400x300");
  EXPECT_EQ(title_of("closed.html", "vorl:"), "vorl:undefined invoke:function");
  EXPECT_EQ(title_of("open.html", "vorl:"), "vorl:object invoke:function");
  // w2's sneaking calls go out, w1's never do.
  auto sneak = next_call("sneak", "w2");
  ASSERT_TRUE(sneak) << wire();
  EXPECT_FALSE(next_call("sneak", "w1", 500)) << wire();
}

// A remote page the rules let call only "public." methods: its other calls are rejected
// in the page with the fixed error, whether made through vorl or posted by hand with an
// id and method of its choosing, and none of them reaches the backend.
TEST_F(PageThroughLauncher, ARemotePageMayCallOnlyWhatTheRulesGiveIt) {
  http_page_server http(
      "<!doctype html><title>remote</title><script>"
      "function tell(kind, data) { return vorl.api.call('public.report', {kind: kind, data: data}); }"
      "function run() {"
      "  vorl.api.call('secret.read', {}).then(function () { tell('secret', {ok: true}); },"
      "    function (e) { tell('secret', {ok: false, error: e}); });"
      "  window.__webview__.post(JSON.stringify({id: '0123456789abcdef0123456789abcdef', method: '__invoke',"
      "    params: [JSON.stringify({method: 'secret.forged', params: {}})]}));"
      "  window.chrome.webview.postMessage(JSON.stringify({id: 'fedcba9876543210fedcba9876543210',"
      "    method: '__invoke', params: [JSON.stringify({method: 'secret.raw', params: {}})]}));"
      "}"
      "vorl.api.call('report', {kind: 'arrived', data: {href: location.href}});"
      "</script>");
  ASSERT_NE(http.port(), 0);
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  const std::string origin = "http://127.0.0.1:" + std::to_string(http.port());
  eval("location.href = " + quote(http.url("/next.html")));  // the one path the server answers
  auto q = next_line([](const std::string& l) { return l.rfind("NAVQ ", 0) == 0; });
  ASSERT_TRUE(q) << wire();
  send("NAVR " + q->substr(5, q->find(' ', 5) - 5) + " allow");
  auto arrived = report("arrived");
  ASSERT_TRUE(arrived) << wire();

  send("POLICY file:// calls navigate; " + origin + " calls:public. navigate");
  eval("run()");
  auto secret = next_call("public.report");
  ASSERT_TRUE(secret) << wire();
  EXPECT_EQ(secret->origin, origin);
  EXPECT_EQ(secret->params["kind"].str(), "secret");
  EXPECT_FALSE(secret->params["data"]["ok"].boolean());
  EXPECT_EQ(secret->params["data"]["error"].str(), "vorlix: calls from this page are not allowed");
  for (const auto& line : lines_) EXPECT_EQ(line.find("secret."), std::string::npos) << line;
}



// A secondary window shows its page: its pixels are the page's, read from the screen
// where the window is (a launcher that never shows its web view leaves them black).
TEST_F(PageThroughLauncher, ASecondaryWindowShowsItsPage) {
  START(test_page("real page"));
  ASSERT_TRUE(report("ready")) << wire();
  const std::wstring about = dir_ + L"\\about.html";
  write_file(about, "<html><head><title>About</title></head>"
                    "<body style='margin:0;background:rgb(255,128,0)'></body></html>");
  send("WINOPEN about\t" + to_utf8(about) + "\tAbout\t300x200");
  // The window of the launcher's process captioned "About", and the page's window in it.
  HWND top = nullptr;
  const ULONGLONG until = GetTickCount64() + page_wait;
  while (!top && GetTickCount64() < until) {
    struct find {
      DWORD pid;
      HWND found;
    } f{process_->pid(), nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
          auto& f = *reinterpret_cast<find*>(lp);
          DWORD pid = 0;
          GetWindowThreadProcessId(h, &pid);
          wchar_t text[64] = {};
          GetWindowTextW(h, text, 64);
          if (pid == f.pid && std::wstring(text) == L"About" && IsWindowVisible(h)) f.found = h;
          return f.found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&f));
    top = f.found;
    if (!top) Sleep(20);
  }
  ASSERT_TRUE(top) << wire();
  auto orange = [&](COLORREF c) {
    return c != CLR_INVALID && GetRValue(c) > 230 && GetGValue(c) > 100 && GetGValue(c) < 156 && GetBValue(c) < 30;
  };
  COLORREF seen = CLR_INVALID;
  int matching = 0;
  const ULONGLONG deadline = GetTickCount64() + page_wait;
  while (GetTickCount64() < deadline) {
    RECT client{};
    GetClientRect(top, &client);
    POINT probes[] = {{client.right / 4, client.bottom / 4}, {client.right / 2, client.bottom / 2},
                      {client.right * 3 / 4, client.bottom * 3 / 4}};
    HDC screen = GetDC(nullptr);
    matching = 0;
    for (POINT p : probes) {
      ClientToScreen(top, &p);
      seen = GetPixel(screen, p.x, p.y);
      matching += orange(seen);
    }
    ReleaseDC(nullptr, screen);
    if (matching == 3) break;
    Sleep(50);
  }
  EXPECT_EQ(matching, 3) << "last pixel " << std::hex << seen;
}

// The stand-in's unload check must find none of its own references left at a clean end:
// the real cookie manager and a download still under way both used to hold one.
TEST_F(PageThroughLauncher, CookiesThroughTheBrowserLeaveACleanEnd) {
  START("<html><body>cookies</body></html>");
  send("COOKIES k1 set\tsid\tv1\texample.test\t/");
  auto set = next_line([](const std::string& l) { return l.rfind("GOT k1 ", 0) == 0; });
  ASSERT_TRUE(set) << wire();
  EXPECT_EQ(*set, R"j(GOT k1 {"ok":true})j");
  send("COOKIES k2 get\thttp://example.test/");
  auto got = next_line([](const std::string& l) { return l.rfind("GOT k2 ", 0) == 0; });
  ASSERT_TRUE(got) << wire();
  EXPECT_NE(got->find(R"j("name":"sid","value":"v1")j"), std::string::npos) << *got;
  // TearDown: QUIT ends the launcher with 0, not with the unload check's exit code.
}

TEST_F(PageThroughLauncher, AQuitDuringABrowserDownloadLeavesACleanEnd) {
  http_page_server server("<html></html>");
  ASSERT_NE(server.port(), 0);
  START("<html><body>download</body></html>");
  eval("location.href = " + quote(server.url("/slow.bin")));
  auto q = next_line([](const std::string& l) { return l.rfind("NAVQ ", 0) == 0; });
  ASSERT_TRUE(q) << wire();
  send("NAVR " + q->substr(5, q->find(' ', 5) - 5) + " allow");
  auto started = next_line([](const std::string& l) {
    return l.rfind("DOWNLOAD ", 0) == 0 && l.find(R"("state":"started")") != std::string::npos;
  });
  ASSERT_TRUE(started) << wire();
  // TearDown quits with the download still under way.
}

}  // namespace
