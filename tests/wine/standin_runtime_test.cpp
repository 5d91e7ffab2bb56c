// The stand-in WebView2 runtime, driven in this process through the SDK interfaces and
// its control channel: completion timing, navigation events, scripts, creation outcomes,
// and interface versions.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host_window.h"
#include "standin_client.h"
#include "standin_testing.h"

using Microsoft::WRL::ComPtr;
namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;
using st::json::value;

namespace {

using create_fn = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
using version_fn = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
using internal_fn = HRESULT(STDAPICALLTYPE*)(bool, int, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

struct runtime_dll {
  HMODULE module = nullptr;
  create_fn create = nullptr;
  version_fn version = nullptr;
  internal_fn internal = nullptr;
};

// Loaded on first use and never freed, so the function pointers stay valid for the rest of the
// process.
const runtime_dll& dll() {
  static runtime_dll d = [] {
    runtime_dll r;
    // Loaded by its full path, so that the library search order cannot bring in another DLL of the
    // same name.
    r.module = LoadLibraryW((st::standin_dir() + L"\\EmbeddedBrowserWebView.dll").c_str());
    if (r.module) {
      r.create = reinterpret_cast<create_fn>(GetProcAddress(r.module, "CreateCoreWebView2EnvironmentWithOptions"));
      r.version = reinterpret_cast<version_fn>(GetProcAddress(r.module, "GetAvailableCoreWebView2BrowserVersionString"));
      r.internal = reinterpret_cast<internal_fn>(GetProcAddress(r.module, "CreateWebViewEnvironmentWithOptionsInternal"));
    }
    return r;
  }();
  return d;
}

// The first call measures and the second writes. The length is passed explicitly, so no terminator
// is counted. For an empty string the measured size is 0 and the result is empty.
std::string utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Takes ownership of a string that a COM getter allocated. The caller's pointer dangles
// afterwards, so it must be written again before it is passed here a second time. Null gives an
// empty string, and CoTaskMemFree accepts it.
std::string take(LPWSTR s) {
  std::string out = s ? utf8(s) : std::string();
  CoTaskMemFree(s);
  return out;
}

using env_done = st::testing::fn_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                         ICoreWebView2Environment*>;

// Result of one creation call and of its completion.
struct created_env {
  // Both results start as failures, so a value that was never filled in does not pass for success.
  HRESULT call = E_FAIL;
  // A count, so that a wait can tell "not yet" from "done" whatever the result was.
  int completions = 0;
  HRESULT completion = E_FAIL;
  ComPtr<ICoreWebView2Environment> env;
  bool completed_inside_call = false;
};

// The handler writes through a reference, so the record must still exist when the completion
// arrives. Assigning the environment to the ComPtr takes a reference that outlasts the callback.
ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> env_handler(created_env& out) {
  return stt::handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>(
      [&out](HRESULT hr, ICoreWebView2Environment* env) {
        ++out.completions;
        out.completion = hr;
        out.env = env;
        return S_OK;
      });
}

// The same record for a controller, with results that start as failures for the same reason.
struct created_controller {
  HRESULT call = E_FAIL;
  int completions = 0;
  HRESULT completion = E_FAIL;
  ComPtr<ICoreWebView2Controller> controller;
};

ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> controller_handler(created_controller& out) {
  return stt::handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>(
      [&out](HRESULT hr, ICoreWebView2Controller* c) {
        ++out.completions;
        out.completion = hr;
        out.controller = c;
        return S_OK;
      });
}

// A null value deletes the variable. The switches belong to the process, so one left set would
// change the tests that follow.
void clear_switches() {
  for (const wchar_t* name : {L"VORLIX_STANDIN_ENV", L"VORLIX_STANDIN_CONTROLLER", L"VORLIX_STANDIN_WEBVIEW_VERSION",
                              L"VORLIX_STANDIN_NAVIGATIONS",
                              L"VORLIX_STANDIN_CONTROLLER_VERSION", L"VORLIX_STANDIN_VERSION"})
    SetEnvironmentVariableW(name, nullptr);
}

// Each test gets a fresh window and cleared switches, while the DLL and the control channel are
// shared by the whole process. Completions and events arrive on this thread and only while it
// pumps messages, which is why the helpers wait with pump_until.
class StandinRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dll().create && dll().version && dll().internal) << "stand-in DLL not loadable";
    clear_switches();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    window_ = vorlix::testing::hidden_host_window(L"StandinTestHost");
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    clear_switches();
    // Closed first, while the window that hosts it still exists. The references go next and the
    // window last.
    if (controller_) controller_->Close();
    controller_.Reset();
    webview_.Reset();
    if (window_) DestroyWindow(window_);
  }

  // Makes an environment and pumps until it is delivered. The result is null if creation failed,
  // so callers that need it check it.
  ComPtr<ICoreWebView2Environment> environment() {
    created_env e;
    e.call = dll().create(nullptr, nullptr, nullptr, env_handler(e).Get());
    EXPECT_EQ(e.call, S_OK);
    EXPECT_TRUE(stt::pump_until([&] { return e.completions > 0; }));
    return e.env;
  }

  // A ready controller and web view hosted in window_.
  void open() {
    ComPtr<ICoreWebView2Environment> env = environment();
    ASSERT_TRUE(env);
    created_controller c;
    ASSERT_EQ(env->CreateCoreWebView2Controller(window_, controller_handler(c).Get()), S_OK);
    ASSERT_TRUE(stt::pump_until([&] { return c.completions > 0; }));
    ASSERT_EQ(c.completion, S_OK);
    // Replaces whatever an earlier open() left here. A test that opens twice closes the first
    // controller itself.
    controller_ = c.controller;
    ASSERT_EQ(controller_->get_CoreWebView2(&webview_), S_OK);
  }

  // The channel opens with the process's first environment.
  st::client& control() {
    // One connection serves all tests, since they share one process.
    static std::optional<st::client> c;
    if (!c) {
      // Wanted for its side effect alone: the channel to connect to does not exist before an
      // environment does.
      environment();
      c = st::client::connect(GetCurrentProcessId(), 5000);
    }
    EXPECT_TRUE(c.has_value());
    return *c;
  }

  // Pumps while it waits, so handlers of events raised by the request run on this thread, possibly
  // before the reply is returned.
  value call(const std::string& request) { return stt::call_pumping(control(), request); }

  // A JSON member without braces, such as "hwnd":1234, which names the web view by its host
  // window. Callers place it after the op and a comma.
  std::string target() { return "\"hwnd\":" + std::to_string(reinterpret_cast<UINT_PTR>(window_)); }

  value state() { return call("{\"op\":\"state\"," + target() + "}"); }

  HWND window_ = nullptr;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
};

TEST_F(StandinRuntime, BothEntryPointsCompleteLaterThroughTheMessageLoop) {
  struct row {
    const char* entry;
    std::function<HRESULT(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*)> call;
    // Expected record of the internal entry point's two extra arguments: null for the loader
    // entry, [1,0] for the call with true and 0.
    value internal;
  };
  value internal_args = value::make_array();
  internal_args.push(value::from_number(1));
  internal_args.push(value::from_number(0));
  // The entry name is also the last part of the data folder, so one string checks two fields of
  // the record.
  const row rows[] = {
      {"loader", [](auto* h) { return dll().create(nullptr, L"C:\\data\\loader", nullptr, h); }, value()},
      {"internal", [](auto* h) { return dll().internal(true, 0, L"C:\\data\\internal", nullptr, h); }, internal_args},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.entry);
    // The first use of the channel creates an environment of its own. That happens before this
    // reply, so it is already in the count.
    value before = call(R"({"op":"environments"})");
    created_env e;
    e.call = r.call(env_handler(e).Get());
    EXPECT_EQ(e.call, S_OK);
    // No message has been pumped since the call, so a completion here could only have been made
    // inside it.
    EXPECT_EQ(e.completions, 0) << "completed inside the call";
    ASSERT_TRUE(stt::pump_until([&] { return e.completions > 0; }));
    EXPECT_EQ(e.completion, S_OK);
    ASSERT_TRUE(e.env);
    LPWSTR version = nullptr;
    ASSERT_EQ(e.env->get_BrowserVersionString(&version), S_OK);
    EXPECT_EQ(take(version), "120.0.2210.91");

    value after = call(R"({"op":"environments"})");
    ASSERT_EQ(after["environments"].size(), before["environments"].size() + 1);
    // The newest environment is the last in the list.
    const value& rec = after["environments"][after["environments"].size() - 1];
    EXPECT_EQ(rec["entry"].str(), r.entry);
    EXPECT_EQ(rec["userDataFolder"].str(), std::string("C:\\data\\") + r.entry);
    EXPECT_TRUE(rec["options"].is_null());
    // Compared as text, which covers null and an array alike.
    EXPECT_EQ(rec["internal"].dump(), r.internal.dump());
  }
}

TEST_F(StandinRuntime, BrowserVersionQuery) {
  LPWSTR v = nullptr;
  ASSERT_EQ(dll().version(nullptr, &v), S_OK);
  EXPECT_EQ(take(v), "120.0.2210.91");
  // Stands for a machine with no runtime installed. The DLL is already loaded, so the variable has
  // to be looked at when the query is made.
  SetEnvironmentVariableW(L"VORLIX_STANDIN_VERSION", L"none");
  v = nullptr;
  // Failure codes are negative as HRESULT values, so this accepts any failure, and the string
  // pointer must stay null.
  EXPECT_LT(dll().version(nullptr, &v), 0);
  EXPECT_EQ(v, nullptr);
}

// With "fail" the creation call itself returns the code and no completion follows. With "error"
// the call succeeds and the completion carries the code. "abort" completes with E_ABORT, "never"
// succeeds but does not complete, and "slow" completes normally after a delay in milliseconds.
TEST_F(StandinRuntime, CreationOutcomes) {
  struct row {
    const wchar_t* variable;
    const wchar_t* outcome;
    HRESULT call;
    bool completes;
    HRESULT completion;
    // Set to 250 for a delay of 300, which leaves room for the coarse steps of the tick count.
    DWORD at_least_ms;
  };
  // Codes are accepted in hexadecimal and in decimal: 2147500037 is 0x80004005, which is E_FAIL.
  const row rows[] = {
      {L"VORLIX_STANDIN_ENV", L"fail:0x80004005", E_FAIL, false, S_OK, 0},
      {L"VORLIX_STANDIN_ENV", L"error:0x80070005", S_OK, true, E_ACCESSDENIED, 0},
      {L"VORLIX_STANDIN_ENV", L"abort", S_OK, true, E_ABORT, 0},
      {L"VORLIX_STANDIN_ENV", L"never", S_OK, false, S_OK, 0},
      {L"VORLIX_STANDIN_ENV", L"slow:300", S_OK, true, S_OK, 250},
      {L"VORLIX_STANDIN_CONTROLLER", L"fail:2147500037", E_FAIL, false, S_OK, 0},
      {L"VORLIX_STANDIN_CONTROLLER", L"abort", S_OK, true, E_ABORT, 0},
      {L"VORLIX_STANDIN_CONTROLLER", L"error:0x8007139F", S_OK, true, HRESULT_FROM_WIN32(ERROR_INVALID_STATE), 0},
      {L"VORLIX_STANDIN_CONTROLLER", L"slow:300", S_OK, true, S_OK, 250},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(utf8(r.outcome));
    bool for_env = std::wstring(r.variable) == L"VORLIX_STANDIN_ENV";
    // For the controller rows the environment is made before the switch is set, so the outcome
    // meets the controller call alone.
    ComPtr<ICoreWebView2Environment> env = for_env ? nullptr : environment();
    SetEnvironmentVariableW(r.variable, r.outcome);
    // Taken before the call, so that the measured time covers the whole delay.
    ULONGLONG start = GetTickCount64();
    HRESULT call_hr;
    int completions = 0;
    HRESULT completion = E_FAIL;
    bool got_object = false;
    created_env e;
    created_controller c;
    if (for_env) {
      call_hr = dll().create(nullptr, nullptr, nullptr, env_handler(e).Get());
    } else {
      call_hr = env->CreateCoreWebView2Controller(window_, controller_handler(c).Get());
    }
    EXPECT_EQ(call_hr, r.call);
    auto count = [&] { return for_env ? e.completions : c.completions; };
    // A row that should complete gets up to 3 seconds and ends as soon as it does. The other rows
    // have to sit out their 400 ms, as silence can be shown only by waiting.
    stt::pump_until([&] { return count() > 0; }, r.completes ? 3000 : 400);
    completions = count();
    completion = for_env ? e.completion : c.completion;
    got_object = for_env ? e.env != nullptr : c.controller != nullptr;
    EXPECT_EQ(completions, r.completes ? 1 : 0);
    if (r.completes) {
      EXPECT_EQ(completion, r.completion);
      // An object is delivered exactly when the completion reports success.
      EXPECT_EQ(got_object, SUCCEEDED(r.completion));
      EXPECT_GE(GetTickCount64() - start, r.at_least_ms);
    }
    // The rows share window_, so a controller is closed before the next row creates another there.
    if (c.controller) c.controller->Close();
    SetEnvironmentVariableW(r.variable, nullptr);
  }
}

// Outcomes are separated by commas, "*2" repeats one, and each creation call uses up one of them.
// Here the first two calls fail, the third succeeds but completes with E_ABORT, and the fourth
// finds the list used up and works normally.
TEST_F(StandinRuntime, OutcomeListsAreUsedOneCallEachThenSucceed) {
  SetEnvironmentVariableW(L"VORLIX_STANDIN_ENV", L"fail:0x80004005*2,error:0x80004004");
  std::vector<HRESULT> calls;
  std::vector<HRESULT> completions;
  for (int i = 0; i < 4; ++i) {
    created_env e;
    calls.push_back(dll().create(nullptr, nullptr, nullptr, env_handler(e).Get()));
    // A failed call is expected to bring no completion, so it gets just a short wait.
    stt::pump_until([&] { return e.completions > 0; }, SUCCEEDED(calls.back()) ? 3000 : 50);
    // The 1 stands for "no completion". It equals none of the results expected from a real one.
    completions.push_back(e.completions ? e.completion : 1);
  }
  EXPECT_EQ(calls, (std::vector<HRESULT>{E_FAIL, E_FAIL, S_OK, S_OK}));
  EXPECT_EQ(completions, (std::vector<HRESULT>{1, 1, E_ABORT, S_OK}));
}

TEST_F(StandinRuntime, NavigationRaisesItsEventsInOrderFromTheMessageLoop) {
  open();
  std::vector<std::string> log;
  // One token is reused for all registrations and holds the latest. That is enough here, as the
  // handler removed at the end is the last one added.
  EventRegistrationToken t;
  webview_->add_NavigationStarting(
      stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
            LPWSTR uri = nullptr;
            UINT64 id = 0;
            // Starts as the opposite of the expected value, so a getter that wrote nothing would
            // show up in the log. The navigation kind below is preset to reload for the same
            // reason.
            BOOL user = TRUE;
            a->get_Uri(&uri);
            a->get_NavigationId(&id);
            a->get_IsUserInitiated(&user);
            ComPtr<ICoreWebView2NavigationStartingEventArgs3> a3;
            COREWEBVIEW2_NAVIGATION_KIND kind = COREWEBVIEW2_NAVIGATION_KIND_RELOAD;
            // The navigation kind is read through a later version of the arguments interface,
            // which has to be queried for.
            if (SUCCEEDED(a->QueryInterface(IID_PPV_ARGS(&a3)))) a3->get_NavigationKind(&kind);
            log.push_back("start " + std::to_string(id) + " " + take(uri) + " user=" + std::to_string(user) +
                          " kind=" + std::to_string(kind));
            return S_OK;
          })
          .Get(),
      &t);
  webview_->add_SourceChanged(
      stt::handler<ICoreWebView2SourceChangedEventHandler, ICoreWebView2*, ICoreWebView2SourceChangedEventArgs*>(
          [&](ICoreWebView2* w, ICoreWebView2SourceChangedEventArgs*) {
            LPWSTR src = nullptr;
            w->get_Source(&src);
            log.push_back("source " + take(src));
            return S_OK;
          })
          .Get(),
      &t);
  webview_->add_ContentLoading(
      stt::handler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* a) {
            UINT64 id = 0;
            a->get_NavigationId(&id);
            log.push_back("content " + std::to_string(id));
            return S_OK;
          })
          .Get(),
      &t);
  webview_->add_DocumentTitleChanged(
      stt::handler<ICoreWebView2DocumentTitleChangedEventHandler, ICoreWebView2*, IUnknown*>(
          [&](ICoreWebView2* w, IUnknown*) {
            LPWSTR title = nullptr;
            w->get_DocumentTitle(&title);
            log.push_back("title " + take(title));
            return S_OK;
          })
          .Get(),
      &t);
  bool finished = false;
  webview_->add_NavigationCompleted(
      stt::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
            UINT64 id = 0;
            BOOL ok = FALSE;
            COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
            a->get_NavigationId(&id);
            a->get_IsSuccess(&ok);
            a->get_WebErrorStatus(&status);
            log.push_back("done " + std::to_string(id) + " ok=" + std::to_string(ok) + " status=" + std::to_string(status));
            // Completion is the last event of a navigation, so the waits below end on it.
            finished = true;
            return S_OK;
          })
          .Get(),
      &t);

  const std::string kind_new = std::to_string(COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT);
  ASSERT_EQ(webview_->Navigate(L"https://example.test/a"), S_OK);
  // Navigate only queues its work: the events need the message loop, which has not turned yet.
  EXPECT_TRUE(log.empty()) << "events raised inside Navigate";
  ASSERT_TRUE(stt::pump_until([&] { return finished; }));
  EXPECT_EQ(log, (std::vector<std::string>{"start 1 https://example.test/a user=0 kind=" + kind_new,
                                           "source https://example.test/a", "content 1",
                                           "title https://example.test/a", "done 1 ok=1 status=0"}));

  // Reload and back: the kinds the launcher's policy tells apart.
  finished = false;
  log.clear();
  // This is navigation 2. It gives the history a second entry, so that going back is possible.
  webview_->Navigate(L"https://example.test/b");
  ASSERT_TRUE(stt::pump_until([&] { return finished; }));
  BOOL back = FALSE;
  webview_->get_CanGoBack(&back);
  EXPECT_TRUE(back);
  struct step {
    std::function<void()> act;
    std::string start;
  };
  // Reload and back get ids of their own, 3 and 4, and differ from an ordinary navigation by their
  // kind.
  const step steps[] = {
      {[&] { webview_->Reload(); }, "start 3 https://example.test/b user=0 kind=" + std::to_string(COREWEBVIEW2_NAVIGATION_KIND_RELOAD)},
      {[&] { webview_->GoBack(); }, "start 4 https://example.test/a user=0 kind=" + std::to_string(COREWEBVIEW2_NAVIGATION_KIND_BACK_OR_FORWARD)},
  };
  for (const step& s : steps) {
    finished = false;
    log.clear();
    s.act();
    ASSERT_TRUE(stt::pump_until([&] { return finished; }));
    ASSERT_FALSE(log.empty());
    // The start event is the first of each navigation and carries all that is checked here.
    EXPECT_EQ(log.front(), s.start);
  }
  LPWSTR src = nullptr;
  webview_->get_Source(&src);
  EXPECT_EQ(take(src), "https://example.test/a");

  // Cancelled in NavigationStarting: one cancelled completion, the source stays.
  webview_->add_NavigationStarting(
      stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) { return a->put_Cancel(TRUE); })
          .Get(),
      &t);
  finished = false;
  log.clear();
  webview_->Navigate(L"https://example.test/held");
  ASSERT_TRUE(stt::pump_until([&] { return finished; }));
  // Gives events that should not follow a cancelled navigation time to appear before the log is
  // compared.
  stt::pump_for(50);
  // Navigation 5 has a start and a failed completion, with no source, content or title between
  // them. The first start handler is still registered, so the start is logged even though another
  // handler cancels it.
  EXPECT_EQ(log, (std::vector<std::string>{"start 5 https://example.test/held user=0 kind=" + kind_new,
                                           "done 5 ok=0 status=" +
                                               std::to_string(COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED)}));
  webview_->get_Source(&src);
  EXPECT_EQ(take(src), "https://example.test/a");
  // The token now belongs to the cancelling handler, as that was the last registration.
  webview_->remove_NavigationStarting(t);
}

TEST_F(StandinRuntime, ANewerNavigationCancelsTheOneStillRunning) {
  open();
  // Completions as pairs of id and success, next to the combined log of starts and completions.
  std::vector<std::pair<UINT64, BOOL>> done;
  std::vector<std::string> order;
  EventRegistrationToken t;
  webview_->add_NavigationStarting(
      stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
            UINT64 id = 0;
            a->get_NavigationId(&id);
            order.push_back("start " + std::to_string(id));
            return S_OK;
          })
          .Get(),
      &t);
  webview_->add_NavigationCompleted(
      stt::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
            UINT64 id = 0;
            BOOL ok = FALSE;
            a->get_NavigationId(&id);
            a->get_IsSuccess(&ok);
            done.emplace_back(id, ok);
            order.push_back("done " + std::to_string(id) + " ok=" + std::to_string(ok));
            return S_OK;
          })
          .Get(),
      &t);
  webview_->Navigate(L"https://example.test/first");
  // Called with no pumping in between, so the first navigation cannot have finished when the
  // second is asked for.
  webview_->Navigate(L"https://example.test/second");
  ASSERT_TRUE(stt::pump_until([&] { return done.size() >= 2; }));
  EXPECT_EQ(done, (std::vector<std::pair<UINT64, BOOL>>{{1, FALSE}, {2, TRUE}}));
  // As the runtime documents it: the newer one is asked about before the older one ends.
  EXPECT_EQ(order, (std::vector<std::string>{"start 1", "start 2", "done 1 ok=0", "done 2 ok=1"}));

  // Cancelling the newer one does not bring the older one back.
  order.clear();
  done.clear();
  EventRegistrationToken cancel;
  webview_->add_NavigationStarting(
      stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
            UINT64 id = 0;
            a->get_NavigationId(&id);
            // The two navigations above used ids 1 and 2, so the next pair is 3 and 4, and the
            // newer of them is refused.
            if (id == 4) a->put_Cancel(TRUE);
            return S_OK;
          })
          .Get(),
      &cancel);
  webview_->Navigate(L"https://example.test/kept-going");
  webview_->Navigate(L"https://example.test/refused");
  ASSERT_TRUE(stt::pump_until([&] { return done.size() >= 2; }));
  stt::pump_for(50);
  // Navigation 3 ends without success although 4 was itself cancelled: the newer start alone is
  // enough to end it.
  EXPECT_EQ(order, (std::vector<std::string>{"start 3", "start 4", "done 3 ok=0", "done 4 ok=0"}));
  webview_->remove_NavigationStarting(cancel);
  LPWSTR src = nullptr;
  webview_->get_Source(&src);
  // Neither of the last two took effect, so the source is still the last one that succeeded.
  EXPECT_EQ(take(src), "https://example.test/second");

  // Stop ends a running navigation too, but from the message loop.
  done.clear();
  webview_->Navigate(L"https://example.test/third");
  // Waits until the fifth navigation is on record. Asking for the state pumps messages, so it may
  // move along while this polls.
  ASSERT_TRUE(stt::pump_until([&] { return state()["navigations"].size() == 5; }));
  webview_->Navigate(L"https://example.test/fourth");
  webview_->Stop();
  // The sixth navigation is the one stopped. Its completion must not be raised inside Stop, while
  // the fifth may or may not have ended by now.
  EXPECT_TRUE(done.empty() || done.back().first != 6);
  ASSERT_TRUE(stt::pump_until([&] { return !done.empty() && done.back().first == 6; }));
  // Stop reports the navigation as unsuccessful.
  EXPECT_EQ(done.back().second, FALSE);
}

TEST_F(StandinRuntime, DocumentStartScriptsRunOnTheNextDocumentUntilRemoved) {
  open();
  std::vector<std::string> ids;
  // One handler serves both scripts, so the ids are collected in the order they are delivered.
  auto added = stt::handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
      [&](HRESULT hr, LPCWSTR id) {
        EXPECT_EQ(hr, S_OK);
        ids.push_back(utf8(id));
        return S_OK;
      });
  ASSERT_EQ(webview_->AddScriptToExecuteOnDocumentCreated(L"window.one = 1;", added.Get()), S_OK);
  ASSERT_EQ(webview_->AddScriptToExecuteOnDocumentCreated(L"window.two = 2;", added.Get()), S_OK);
  EXPECT_TRUE(ids.empty()) << "id delivered inside the call";
  ASSERT_TRUE(stt::pump_until([&] { return ids.size() == 2; }));
  EXPECT_NE(ids[0], ids[1]);
  // Widening byte by byte gives the original id back as long as it is plain ASCII.
  webview_->RemoveScriptToExecuteOnDocumentCreated(std::wstring(ids[0].begin(), ids[0].end()).c_str());
  webview_->Navigate(L"https://example.test/");
  // The scripts that ran are recorded with the navigation, so the checks wait until the single
  // navigation is done.
  ASSERT_TRUE(stt::pump_until([&] {
    value s = state();
    const value& navs = s["navigations"];
    return navs.size() == 1 && navs[0]["done"].boolean();
  }));
  value s = state();
  // The navigation lists the ids of the scripts that ran in it, and the removed one is not there.
  EXPECT_EQ(s["navigations"][0]["scripts"].dump(), "[" + st::json::quote(ids[1]) + "]");
  // Removing a script marks it and leaves it in the list, so both are still present, in the order
  // they were added.
  ASSERT_EQ(s["scripts"].size(), 2u);
  EXPECT_EQ(s["scripts"][0]["code"].str(), "window.one = 1;");
  EXPECT_TRUE(s["scripts"][0]["removed"].boolean());
  EXPECT_FALSE(s["scripts"][1]["removed"].boolean());
}

TEST_F(StandinRuntime, ExecuteScriptAnswersWithTheQueuedResultLater) {
  open();
  // The queued result is JSON text inside a JSON string, hence the escaped quotes. It reaches the
  // handler as {"found":3}.
  ASSERT_TRUE(call("{\"op\":\"scriptResult\"," + target() + R"(,"result":"{\"found\":3}"})")["ok"].boolean());
  std::vector<std::string> results;
  auto done = stt::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>([&](HRESULT hr, LPCWSTR json) {
    results.push_back(std::to_string(hr) + " " + utf8(json));
    return S_OK;
  });
  webview_->ExecuteScript(L"window.find('x')", nullptr);  // no handler: leaves the queued result alone
  webview_->ExecuteScript(L"count()", done.Get());
  // The queue held a single result, and the call before this one takes it, so this one gets the
  // default answer, null.
  webview_->ExecuteScript(L"again()", done.Get());
  EXPECT_TRUE(results.empty());
  ASSERT_TRUE(stt::pump_until([&] { return results.size() == 2; }));
  // The leading 0 is the HRESULT, S_OK.
  EXPECT_EQ(results, (std::vector<std::string>{"0 {\"found\":3}", "0 null"}));
  // Every script is recorded in call order, with or without a handler. The raw string needs its
  // own delimiter because the text contains a bracket followed by a quote.
  EXPECT_EQ(state()["executed"].dump(), R"x(["window.find('x')","count()","again()"])x");
}

TEST_F(StandinRuntime, StateShowsWhatTheHostDidToItsWebView) {
  open();
  ComPtr<ICoreWebView2Settings> settings;
  ASSERT_EQ(webview_->get_Settings(&settings), S_OK);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_AreDevToolsEnabled(FALSE);
  ComPtr<ICoreWebView2Settings2> settings2;
  ASSERT_EQ(settings.As(&settings2), S_OK);
  settings2->put_UserAgent(L"vorlix-test/1");
  controller_->put_Bounds(RECT{0, 0, 320, 200});
  controller_->put_IsVisible(TRUE);
  controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  ComPtr<ICoreWebView2Controller2> c2;
  ASSERT_EQ(controller_.As(&c2), S_OK);
  EXPECT_EQ(c2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{0, 0, 0, 0}), S_OK);
  // The first member is the alpha value. A partly transparent background such as 128 is refused,
  // while the fully transparent one above is accepted.
  EXPECT_EQ(c2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{128, 0, 0, 0}), E_INVALIDARG);
  webview_->OpenDevToolsWindow();
  webview_->AddWebResourceRequestedFilter(L"file://*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  EventRegistrationToken t;
  webview_->add_WebMessageReceived(
      stt::handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
          [](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) { return S_OK; })
          .Get(),
      &t);

  value list = call(R"({"op":"list"})");
  bool listed = false;
  // The handle arrives as a double. Window handles have 32 significant bits, which a double holds
  // exactly.
  for (const value& w : list["webviews"].items())
    if (w["hwnd"].number() == static_cast<double>(reinterpret_cast<UINT_PTR>(window_)) && !w["closed"].boolean())
      listed = true;
  EXPECT_TRUE(listed);

  value s = state();
  ASSERT_TRUE(s["ok"].boolean()) << s.dump();
  EXPECT_FALSE(s["settings"]["IsStatusBarEnabled"].boolean());
  EXPECT_FALSE(s["settings"]["AreDevToolsEnabled"].boolean());
  // Not touched by the test, so this is the default value.
  EXPECT_TRUE(s["settings"]["IsWebMessageEnabled"].boolean());
  EXPECT_EQ(s["settings"]["UserAgent"].str(), "vorlix-test/1");
  EXPECT_EQ(s["bounds"].dump(), "[0,0,320,200]");
  EXPECT_TRUE(s["visible"].boolean());
  // The refused colour left the accepted one in place.
  EXPECT_EQ(s["background"].dump(), "[0,0,0,0]");
  // Lists the reason of each MoveFocus call, and the programmatic reason has the value 0.
  EXPECT_EQ(s["focus"].dump(), "[0]");
  EXPECT_EQ(s["devtools"].integer(), 1);
  // The context that covers all resource kinds has the value 0.
  EXPECT_EQ(s["filters"].dump(), R"([{"uri":"file://*","context":0}])");
  // Counts the registered handlers by event name.
  EXPECT_EQ(s["handlers"]["WebMessageReceived"].integer(), 1);

  // The placeholder sits where the page would be.
  HWND page = FindWindowExW(window_, nullptr, L"VorlixStandinPage", nullptr);
  ASSERT_NE(page, nullptr);
  RECT r;
  GetWindowRect(page, &r);
  // The width set through put_Bounds, 320, is applied to a real child window.
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_VISIBLE);

  controller_->Close();
  EXPECT_TRUE(state()["closed"].boolean() || call(R"({"op":"list"})")["ok"].boolean());
  EXPECT_EQ(webview_->Navigate(L"https://example.test/"), HRESULT_FROM_WIN32(ERROR_INVALID_STATE));
  // Closing destroys the placeholder window too, so the host is left without the child.
  EXPECT_EQ(FindWindowExW(window_, nullptr, L"VorlixStandinPage", nullptr), nullptr);
}

TEST_F(StandinRuntime, ControlChannelRaisesPageEvents) {
  open();
  webview_->Navigate(L"https://app.test/index.html");
  // The page must be loaded first: its address becomes the source of messages that do not name
  // one.
  ASSERT_TRUE(stt::pump_until([&] { return state()["navigations"][0]["done"].boolean(); }));

  struct message {
    std::string source, json, text;
    // Kept apart from the text, because a message that is not a string makes the call fail and
    // that code is checked.
    HRESULT text_hr;
    std::vector<std::string> files;
  };
  std::vector<message> got;
  EventRegistrationToken t;
  webview_->add_WebMessageReceived(
      stt::handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) {
            message m;
            LPWSTR s = nullptr;
            a->get_Source(&s);
            m.source = take(s);
            a->get_WebMessageAsJson(&s);
            m.json = take(s);
            // The last string has been freed by take. If the next call fails without writing, the
            // stale pointer would otherwise be freed twice.
            s = nullptr;
            m.text_hr = a->TryGetWebMessageAsString(&s);
            m.text = take(s);
            // Dropped files travel as additional objects, which the second version of the
            // arguments interface exposes.
            ComPtr<ICoreWebView2WebMessageReceivedEventArgs2> a2;
            ComPtr<ICoreWebView2ObjectCollectionView> objects;
            if (SUCCEEDED(a->QueryInterface(IID_PPV_ARGS(&a2))) && SUCCEEDED(a2->get_AdditionalObjects(&objects))) {
              UINT32 n = 0;
              objects->get_Count(&n);
              for (UINT32 i = 0; i < n; ++i) {
                ComPtr<IUnknown> o;
                ComPtr<ICoreWebView2File> f;
                // An additional object need not be a file, so each is asked for the file interface
                // first.
                if (SUCCEEDED(objects->GetValueAtIndex(i, &o)) && SUCCEEDED(o.As(&f))) {
                  f->get_Path(&s);
                  m.files.push_back(take(s));
                }
              }
            }
            got.push_back(m);
            return S_OK;
          })
          .Get(),
      &t);
  ASSERT_TRUE(call("{\"op\":\"postMessage\"," + target() + R"(,"json":"{\"id\":\"7\"}"})")["ok"].boolean());
  // This message is a string with its own source and two files, where the one before was an object
  // from the page itself.
  ASSERT_TRUE(call("{\"op\":\"postMessage\"," + target() +
                   R"(,"string":"drop","source":"https://other.test/","files":["C:\\a.txt","C:\\b c.png"]})")["ok"]
                  .boolean());
  // Checked without further pumping, as both messages were delivered while the calls waited for
  // their replies.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].source, "https://app.test/index.html");
  EXPECT_EQ(got[0].json, R"({"id":"7"})");
  // The first message was a JSON object, so reading it as a string is refused.
  EXPECT_EQ(got[0].text_hr, E_INVALIDARG);
  EXPECT_TRUE(got[0].files.empty());
  EXPECT_EQ(got[1].source, "https://other.test/");
  // As JSON, a string message keeps its quotes. As text, it comes without them.
  EXPECT_EQ(got[1].json, "\"drop\"");
  EXPECT_EQ(got[1].text, "drop");
  EXPECT_EQ(got[1].files, (std::vector<std::string>{"C:\\a.txt", "C:\\b c.png"}));

  // Messages are not delivered once the host turned them off.
  ComPtr<ICoreWebView2Settings> settings;
  webview_->get_Settings(&settings);
  settings->put_IsWebMessageEnabled(FALSE);
  call("{\"op\":\"postMessage\"," + target() + R"(,"json":"1"})");
  // The count is unchanged: the third message was asked for after web messages were turned off.
  EXPECT_EQ(got.size(), 2u);

  // A user navigation of a given kind, and a title change.
  std::vector<std::string> starts;
  webview_->add_NavigationStarting(
      stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* a) {
            LPWSTR uri = nullptr;
            BOOL user = FALSE;
            ComPtr<ICoreWebView2NavigationStartingEventArgs3> a3;
            COREWEBVIEW2_NAVIGATION_KIND kind = COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT;
            a->get_Uri(&uri);
            a->get_IsUserInitiated(&user);
            a->QueryInterface(IID_PPV_ARGS(&a3));
            a3->get_NavigationKind(&kind);
            starts.push_back(take(uri) + " " + std::to_string(user) + " " + std::to_string(kind));
            return S_OK;
          })
          .Get(),
      &t);
  value nav = call("{\"op\":\"navigate\"," + target() + R"(,"url":"https://app.test/next","kind":"reload"})");
  ASSERT_TRUE(nav["ok"].boolean()) << nav.dump();
  // The page loaded at the start of the test was navigation 1.
  EXPECT_EQ(nav["navigation"].integer(), 2);
  ASSERT_TRUE(stt::pump_until([&] { return !starts.empty(); }));
  // The 1 in the middle says user-initiated: a navigation asked for over the channel counts as the
  // user's, unlike one made by calling Navigate. The kind is the one named in the request.
  EXPECT_EQ(starts[0], "https://app.test/next 1 " + std::to_string(COREWEBVIEW2_NAVIGATION_KIND_RELOAD));

  // Lets that navigation finish, so its own title change is over before the title handler is
  // added.
  stt::pump_for(100);
  std::vector<std::string> titles;
  webview_->add_DocumentTitleChanged(stt::handler<ICoreWebView2DocumentTitleChangedEventHandler, ICoreWebView2*, IUnknown*>(
                                         [&](ICoreWebView2* w, IUnknown*) {
                                           LPWSTR title = nullptr;
                                           w->get_DocumentTitle(&title);
                                           titles.push_back(take(title));
                                           return S_OK;
                                         })
                                         .Get(),
                                     &t);
  call("{\"op\":\"title\"," + target() + R"(,"title":"Hello \u00e9"})");
  // The escape in the request is one accented character, which is the two bytes C3 A9 in UTF-8.
  EXPECT_EQ(titles, (std::vector<std::string>{"Hello \xc3\xa9"}));

  value bad = call(R"({"op":"postMessage","webview":100000,"json":"1"})");
  EXPECT_FALSE(bad["ok"].boolean());
  EXPECT_EQ(bad["error"].str(), "no such webview");
  // Text that is not JSON still gets a reply with an error, and the channel goes on to answer the
  // next request.
  EXPECT_EQ(call("not json")["error"].str(), "bad request");
  EXPECT_EQ(call("{\"op\":\"nonsense\"," + target() + "}")["error"].str(), "unknown op");
}

// The switch gives the highest interface version on offer. With 10, version 4 of the web view is
// there while 11 and 18 are not, and with 1 the controller lacks its second interface.
TEST_F(StandinRuntime, InterfaceVersionsCanBeLimited) {
  SetEnvironmentVariableW(L"VORLIX_STANDIN_WEBVIEW_VERSION", L"10");
  SetEnvironmentVariableW(L"VORLIX_STANDIN_CONTROLLER_VERSION", L"1");
  open();
  ComPtr<ICoreWebView2_4> v4;
  ComPtr<ICoreWebView2_11> v11;
  ComPtr<ICoreWebView2_18> v18;
  ComPtr<ICoreWebView2Controller2> c2;
  EXPECT_EQ(webview_.As(&v4), S_OK);
  EXPECT_EQ(webview_.As(&v11), E_NOINTERFACE);
  EXPECT_EQ(webview_.As(&v18), E_NOINTERFACE);
  EXPECT_EQ(controller_.As(&c2), E_NOINTERFACE);
  clear_switches();
  // The second open() uses the same window, so the limited controller is closed first. The objects
  // made after the switches were cleared have the full set of interfaces.
  controller_->Close();
  open();
  EXPECT_EQ(webview_.As(&v18), S_OK);
  EXPECT_EQ(controller_.As(&c2), S_OK);
}


TEST_F(StandinRuntime, NavigationsCanBeDroppedOrFail) {
  // The outcomes are used one per navigation in the order listed, and navigations after the last
  // one succeed.
  SetEnvironmentVariableW(L"VORLIX_STANDIN_NAVIGATIONS", L"drop,fail:13");
  open();
  std::vector<std::string> log;
  EventRegistrationToken t;
  webview_->add_NavigationStarting(
      stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
            log.push_back("start");
            return S_OK;
          })
          .Get(),
      &t);
  webview_->add_ContentLoading(
      stt::handler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            log.push_back("content");
            return S_OK;
          })
          .Get(),
      &t);
  webview_->add_NavigationCompleted(
      stt::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
            BOOL ok = FALSE;
            COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
            a->get_IsSuccess(&ok);
            a->get_WebErrorStatus(&status);
            log.push_back("done " + std::to_string(ok) + " " + std::to_string(status));
            return S_OK;
          })
          .Get(),
      &t);
  using lines = std::vector<std::string>;
  struct step {
    const wchar_t* url;
    lines expected;
  };
  // The dropped navigation raises nothing. The failing one starts and ends with status 13 but
  // loads no content. The third finds the list used up and runs normally.
  const step steps[] = {
      {L"https://dropped.test/", {}},
      {L"https://unreachable.test/", {"start", "done 0 13"}},
      {L"https://fine.test/", {"start", "content", "done 1 0"}},
  };
  for (const step& s : steps) {
    log.clear();
    webview_->Navigate(s.url);
    // A fixed wait, because a dropped navigation has no event to wait for.
    stt::pump_for(150);
    EXPECT_EQ(log, s.expected) << utf8(s.url);
  }
  value st = state();
  // A dropped navigation is still recorded, so it takes index 0 and the failed one index 1.
  EXPECT_TRUE(st["navigations"][0]["dropped"].boolean());
  EXPECT_EQ(st["navigations"][1]["status"].integer(), 13);
  LPWSTR src = nullptr;
  webview_->get_Source(&src);
  EXPECT_EQ(take(src), "https://fine.test/");

  // The same through the control channel, for this web view only.
  ASSERT_TRUE(call("{\"op\":\"navigationOutcomes\"," + target() + R"(,"outcomes":"fail:7*2"})")["ok"].boolean());
  // An unknown outcome word is refused in the reply.
  EXPECT_FALSE(call("{\"op\":\"navigationOutcomes\"," + target() + R"(,"outcomes":"explode"})")["ok"].boolean());
  log.clear();
  webview_->Reload();
  stt::pump_for(150);
  // The reload takes the first of the two failures that were set for this web view.
  EXPECT_EQ(log, (lines{"start", "done 0 7"}));
}

}  // namespace

// Like the runtime, the stand-in refuses calls from a thread other than the one that made
// the object, and environment creation on a thread without COM.
TEST_F(StandinRuntime, ObjectsAnswerOnlyTheirOwnThreadAndCreationNeedsCom) {
  open();
  ComPtr<ICoreWebView2_2> webview2;
  ComPtr<ICoreWebView2Environment> env;
  ASSERT_EQ(webview_.As(&webview2), S_OK);
  ASSERT_EQ(webview2->get_Environment(&env), S_OK);
  ComPtr<ICoreWebView2Settings> settings;
  ASSERT_EQ(webview_->get_Settings(&settings), S_OK);

  // Zeroed members read as S_OK, so a call that was never refused would fail the check below.
  struct {
    HRESULT navigate, script, bounds, setting, event, controller, version;
  } other{};
  std::thread([&] {
    // This thread has COM, so the refusals can only be about the wrong thread. The pointers are
    // used directly, without marshalling, which is exactly the misuse under test.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    other.navigate = webview_->Navigate(L"https://other.test/");
    other.script = webview_->ExecuteScript(L"1", nullptr);
    other.bounds = controller_->put_Bounds(RECT{0, 0, 10, 10});
    BOOL on = FALSE;
    other.setting = settings->get_IsScriptEnabled(&on);
    EventRegistrationToken token{};
    other.event = webview_->add_WebMessageReceived(nullptr, &token);
    created_controller c;
    other.controller = env->CreateCoreWebView2Controller(window_, controller_handler(c).Get());
    LPWSTR version = nullptr;
    other.version = env->get_BrowserVersionString(&version);
    CoTaskMemFree(version);
    // The owning thread is blocked in join and pumps nothing meanwhile, so every refusal has to
    // come straight from the call.
    CoUninitialize();
  }).join();
  for (HRESULT hr : {other.navigate, other.script, other.bounds, other.setting, other.event, other.controller,
                     other.version})
    EXPECT_EQ(hr, RPC_E_WRONG_THREAD);

  HRESULT without_com = S_OK;
  // This thread deliberately does not initialise COM before asking for an environment.
  std::thread([&] {
    created_env e;
    without_com = dll().create(nullptr, nullptr, nullptr, env_handler(e).Get());
  }).join();
  EXPECT_EQ(without_com, CO_E_NOTINITIALIZED);

  // The owning thread is served as before.
  EXPECT_EQ(webview_->Navigate(L"https://own.test/"), S_OK);
  EXPECT_EQ(controller_->put_Bounds(RECT{0, 0, 20, 20}), S_OK);
}
