// The engine's portable half against a recording platform: bindings, the bind script,
// page messages, replies, the default size and the window count.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "webview/detail/engine_base.h"

using webview::detail::binding_ctx;
using webview::detail::dispatch_fn;
using webview::detail::engine_base;
using webview::detail::noresult;
using webview::detail::result;
using webview::detail::user_script;

namespace {

// Stands in for the platform half of the engine: it records navigations, evals, sizes and scripts
// instead of driving a web view. Dispatched functions wait in a queue until the test runs them, so
// a test can check what happens at once and what is deferred.
class fake_engine : public engine_base {
 public:
  // With give_ids false, added scripts get an empty id, so the base class cannot tell them apart
  // by id.
  explicit fake_engine(bool give_ids = true) : give_ids_(give_ids) {}

  noresult navigate(const std::string& url) override {
    navigated.push_back(url);
    return {};
  }
  result<void*> window() override { return static_cast<void*>(this); }
  result<void*> widget() override { return static_cast<void*>(&widget_marker); }
  // Fails on purpose, so that handle_of can be seen passing a platform error through.
  result<void*> controller() override {
    return webview::detail::make_error(webview::error_code::invalid_state);
  }
  noresult run() override { return {}; }
  noresult terminate() override {
    ++terminations;
    return {};
  }
  noresult dispatch(dispatch_fn f) override {
    queue.push_back(std::move(f));
    return {};
  }
  noresult set_title(const std::string&) override { return {}; }
  noresult set_size(int w, int h, int hint) override {
    sizes.push_back({w, h, hint});
    return {};
  }
  noresult show_html(const std::string&) override { return {}; }
  noresult eval(const std::string& js) override {
    evals.push_back(js);
    return {};
  }
  // Ids count up from "1" in the order scripts are added, which lets tests name the dropped ones.
  user_script add_user_script_impl(const std::string& js) override {
    std::wstring id = give_ids_ ? std::to_wstring(++next_id) : std::wstring();
    added.push_back(js);
    return user_script(js, user_script::make_impl(id, std::wstring(js.begin(), js.end())));
  }
  // Records the ids alone and leaves the list as it is; the base class decides what to add again.
  void drop_user_scripts(std::list<user_script>& scripts) override {
    for (auto& s : scripts) dropped.push_back(s.get_impl().id);
  }
  // Also stops on an empty queue, since nothing could then change the condition and the loop would
  // hang.
  void pump_while(const std::function<bool()>& pred) override {
    while (pred() && !queue.empty()) run_one();
  }

  // Needs a non-empty queue. The function is moved out and popped before it runs, because it may
  // dispatch more work or pump the queue itself.
  void run_one() {
    auto f = std::move(queue.front());
    queue.pop_front();
    f();
  }
  // Also runs functions that are queued while it is draining.
  void run_all() {
    while (!queue.empty()) run_one();
  }
  std::vector<std::string> scripts() const {
    std::vector<std::string> out;
    for (const auto& s : user_scripts()) out.push_back(s.get_code());
    return out;
  }
  // Gives tests access to two base class steps: the init script is marked as added first, then the
  // default size is queued.
  void start_default_size() {
    set_init_script_added();
    dispatch_size_default();
  }

  struct size_call {
    int w, h, hint;
  };
  std::deque<dispatch_fn> queue;
  std::vector<std::string> navigated, evals, added;
  std::vector<std::wstring> dropped;
  std::vector<size_call> sizes;
  int terminations = 0;
  int widget_marker = 0;

 private:
  bool give_ids_;
  int next_id = 0;
};

struct call_log {
  std::vector<std::string> ids, requests;
  std::vector<void*> args;
};

// The bound argument is the log itself, cast back from void*, so a log must outlive every run of
// its callback.
void record(const std::string& id, const std::string& req, void* arg) {
  auto* log = static_cast<call_log*>(arg);
  log->ids.push_back(id);
  log->requests.push_back(req);
  log->args.push_back(arg);
}

}  // namespace

TEST(EngineBase, HandleKinds) {
  fake_engine e;
  // Kinds 0, 1 and 2 select window, widget and controller. The controller's invalid_state arrives
  // as -3, while a kind outside that range is rejected with -2.
  EXPECT_EQ(e.handle_of(0).value(), static_cast<void*>(&e));
  EXPECT_EQ(e.handle_of(1).value(), static_cast<void*>(&e.widget_marker));
  EXPECT_EQ(e.handle_of(2).error().code_value(), -3);
  for (int kind : {-1, 3, 42}) {
    auto r = e.handle_of(kind);
    EXPECT_EQ(r.error().code_value(), -2) << kind;
    EXPECT_EQ(r.error().message(), "");
    // Reading the value of a failed result throws, so callers have to check for an error first.
    EXPECT_THROW(r.value(), webview::detail::bad_access);
  }
}

TEST(EngineBase, BindAnnouncesNamesAndEvalsInCurrentDocument) {
  fake_engine e;
  call_log log;
  ASSERT_TRUE(e.bind("__invoke", record, &log).ok());
  ASSERT_EQ(e.scripts().size(), 1u);
  // A name is announced in two ways: this stored script covers documents loaded later, and the
  // eval below covers the one already open. The eval tests for window.__webview__ first, as the
  // current document may lack the page object.
  EXPECT_NE(e.scripts()[0].find("var methods = [\"__invoke\"];"), std::string::npos);
  EXPECT_NE(e.scripts()[0].find("window.__webview__.onBind(name);"), std::string::npos);
  ASSERT_EQ(e.evals.size(), 1u);
  EXPECT_EQ(e.evals[0], "if (window.__webview__) {\nwindow.__webview__.onBind(\"__invoke\")\n}");
}

TEST(EngineBase, DuplicateBindKeepsFirstBindingAndScript) {
  fake_engine e;
  call_log first, second;
  ASSERT_TRUE(e.bind("f", record, &first).ok());
  // Taken before the second bind, to show that a refused bind neither adds nor rewrites a script.
  auto scripts_before = e.scripts();
  auto r = e.bind("f", record, &second);
  EXPECT_EQ(r.error().code_value(), 1);
  EXPECT_EQ(r.error().message(), "");
  EXPECT_EQ(e.scripts(), scripts_before);
  EXPECT_EQ(e.evals.size(), 1u);

  e.on_message(R"({"id":"abc","method":"f","params":[1]})");
  e.run_all();
  // The refused bind must not replace the callback or its argument, so the message still reaches
  // the first log.
  ASSERT_EQ(first.ids.size(), 1u);
  EXPECT_TRUE(second.ids.empty());
}

TEST(EngineBase, SecondBindRenewsBindScriptInPlace) {
  fake_engine e;
  call_log log;
  ASSERT_TRUE(e.init("first();").ok());
  ASSERT_TRUE(e.bind("b", record, &log).ok());
  ASSERT_TRUE(e.init("last();").ok());
  ASSERT_TRUE(e.bind("a", record, &log).ok());

  auto scripts = e.scripts();
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0], "first();");
  // Registry order is byte-wise ascending, and each name appears once.
  EXPECT_NE(scripts[1].find("var methods = [\"a\",\"b\"];"), std::string::npos);
  EXPECT_EQ(scripts[2], "last();");
  // Every remembered script was removed from the web view before re-adding.
  EXPECT_EQ(e.dropped, (std::vector<std::wstring>{L"1", L"2", L"3"}));
}

TEST(EngineBase, RenewWithoutScriptIdsTouchesOnlyTheBindScript) {
  // Scripts that never got an id must not all look like the bind script.
  fake_engine e(false);
  call_log log;
  ASSERT_TRUE(e.init("keep1();").ok());
  ASSERT_TRUE(e.bind("x", record, &log).ok());
  ASSERT_TRUE(e.init("keep2();").ok());
  ASSERT_TRUE(e.bind("y", record, &log).ok());
  auto scripts = e.scripts();
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0], "keep1();");
  EXPECT_NE(scripts[1].find("[\"x\",\"y\"]"), std::string::npos);
  EXPECT_EQ(scripts[2], "keep2();");
  // A third bind still finds the bind script.
  ASSERT_TRUE(e.bind("z", record, &log).ok());
  EXPECT_NE(e.scripts()[1].find("[\"x\",\"y\",\"z\"]"), std::string::npos);
}

TEST(EngineBase, BindNamesAreQuotedInScripts) {
  fake_engine e;
  call_log log;
  ASSERT_TRUE(e.bind("a\"b\\c\n", record, &log).ok());
  // The name is written as a JSON string literal in both scripts; its quote, backslash and newline
  // would otherwise break the JavaScript.
  EXPECT_NE(e.scripts()[0].find(R"(["a\"b\\c\n"])"), std::string::npos);
  EXPECT_NE(e.evals[0].find(R"(onBind("a\"b\\c\n"))"), std::string::npos);
}

TEST(EngineBase, PageMessagesDispatchBoundCallbacksLater) {
  fake_engine e;
  call_log log;
  ASSERT_TRUE(e.bind("__invoke", record, &log).ok());

  e.on_message(R"({"id":"0f1e","method":"__invoke","params":["{\"m\":1}",2]})");
  EXPECT_TRUE(log.ids.empty());  // never inside the WebView2 event
  ASSERT_EQ(e.queue.size(), 1u);
  e.run_all();
  ASSERT_EQ(log.ids.size(), 1u);
  EXPECT_EQ(log.ids[0], "0f1e");
  // The callback gets the text of the params array as it was sent, with the inner escapes still in
  // place; it is not decoded on the way.
  EXPECT_EQ(log.requests[0], R"(["{\"m\":1}",2])");
  EXPECT_EQ(log.args[0], &log);

  struct {
    const char* message;
  } ignored[] = {
      {R"({"id":"1","method":"nope","params":[]})"},
      {R"({"id":"1","params":[]})"},
      {"not json"},
      {""},
  };
  // An unknown method, a missing method, text that is not JSON and an empty message are dropped
  // without queueing anything.
  for (const auto& c : ignored) {
    e.on_message(c.message);
    EXPECT_TRUE(e.queue.empty()) << c.message;
  }
  EXPECT_EQ(log.ids.size(), 1u);
}

TEST(EngineBase, InEventBindingsRunInsideThePageMessage) {
  fake_engine e;
  call_log now, later;
  ASSERT_TRUE(e.bind("__invoke", record, &now, true).ok());
  ASSERT_TRUE(e.bind("other", record, &later).ok());

  e.on_message(R"({"id":"1","method":"__invoke","params":["a"]})");
  e.on_message(R"({"id":"2","method":"other","params":["b"]})");
  e.on_message(R"({"id":"3","method":"__invoke","params":["c"]})");
  EXPECT_EQ(now.ids, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(now.requests, (std::vector<std::string>{R"(["a"])", R"(["c"])"}));
  EXPECT_TRUE(later.ids.empty());
  ASSERT_EQ(e.queue.size(), 1u);  // only the ordinary binding waits for a turn of its own
  e.run_all();
  EXPECT_EQ(later.ids, (std::vector<std::string>{"2"}));
}

// JSON.stringify leaves DEL raw: the call must still be found and handed on whole.
TEST(EngineBase, APageCallCarryingARawDelIsDispatched) {
  fake_engine e;
  call_log log;
  ASSERT_TRUE(e.bind("__invoke", record, &log).ok());
  e.on_message("{\"id\":\"0f1e\",\"method\":\"__invoke\",\"params\":[\"a\x7f\"]}");
  e.run_all();
  ASSERT_EQ(log.requests.size(), 1u);
  EXPECT_EQ(log.requests[0], "[\"a\x7f\"]");
}

TEST(EngineBase, ResolveBuildsReplyThroughDispatch) {
  fake_engine e;
  struct {
    const char* id;
    int status;
    const char* result;
    const char* expected;
  } cases[] = {
      {"ab12", 0, "", "window.__webview__.onReply(\"ab12\", 0, undefined)"},
      {"ab12", 1, "{\"x\":1}", "window.__webview__.onReply(\"ab12\", 1, \"{\\\"x\\\":1}\")"},
      {"a\"); alert(1); (\"", 0, "null",
       "window.__webview__.onReply(\"a\\\"); alert(1); (\\\"\", 0, \"null\")"},
      {"x", -7, "line\nbreak", "window.__webview__.onReply(\"x\", -7, \"line\\nbreak\")"},
  };
  for (const auto& c : cases) {
    // The cases share one engine, so earlier evals are cleared to keep the count below at one.
    e.evals.clear();
    ASSERT_TRUE(e.resolve(c.id, c.status, c.result).ok());
    // resolve only queues the reply; the script is evaluated when the queue runs.
    EXPECT_TRUE(e.evals.empty());
    e.run_all();
    ASSERT_EQ(e.evals.size(), 1u);
    // Id and result are passed as quoted strings, so the quote in the third id stays inside its
    // literal and cannot end the call. An empty result becomes undefined, and the status goes in
    // as a plain number.
    EXPECT_EQ(e.evals[0], c.expected);
  }
}

TEST(EngineBase, DefaultSizeOnlyWhenNothingWasSized) {
  {
    fake_engine e;
    e.start_default_size();
    e.run_all();
    ASSERT_EQ(e.sizes.size(), 1u);
    EXPECT_EQ(e.sizes[0].w, 640);
    EXPECT_EQ(e.sizes[0].h, 480);
    EXPECT_EQ(e.sizes[0].hint, 0);
    EXPECT_TRUE(e.size_set());
  }
  {
    fake_engine e;
    e.start_default_size();
    e.mark_size_set();
    e.run_all();
    EXPECT_TRUE(e.sizes.empty());
  }
  {
    // Without the page object there is no default size at all.
    fake_engine e;
    ASSERT_TRUE(e.init("x();").ok());
    e.run_all();
    EXPECT_TRUE(e.queue.empty());
    EXPECT_TRUE(e.sizes.empty());
  }
}

TEST(EngineBase, WindowCountTerminatesOnLastClose) {
  fake_engine e;
  // The count is static and shared by all engines in the process, so this test relies on earlier
  // ones leaving it at 0 and brings it back to 0 itself.
  ASSERT_EQ(engine_base::window_count(), 0);
  e.window_opened();
  e.window_opened();
  e.window_closed(false);
  EXPECT_EQ(e.terminations, 0);
  EXPECT_EQ(engine_base::window_count(), 1);
  e.window_closed(false);
  EXPECT_EQ(e.terminations, 1);
  EXPECT_EQ(engine_base::window_count(), 0);
  // Already at zero: still asks to terminate, never goes negative.
  e.window_closed(false);
  EXPECT_EQ(e.terminations, 2);
  EXPECT_EQ(engine_base::window_count(), 0);
  e.window_opened();
  // With true the window is still counted down to 0, but terminate is not called.
  e.window_closed(true);
  EXPECT_EQ(e.terminations, 2);
  EXPECT_EQ(engine_base::window_count(), 0);
}
