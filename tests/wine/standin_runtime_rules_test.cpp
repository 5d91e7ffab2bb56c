// The runtime's rules the stand-in holds the launcher to: no event or completion while a
// handler runs, a closed web view that refuses calls and lets go of its handlers, a
// popup's web view set up in the documented order, and a new window that stays
// un-navigated until its request completes. Also the hold on script completions.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_window.h"
#include "standin_host_fixture.h"
#include "standin_client.h"
#include "standin_testing.h"

using Microsoft::WRL::ComPtr;
namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;
using st::json::value;

namespace {

// WM_APP starts the range left to applications, so no system message can be mistaken for the
// marker.
constexpr UINT marker_message = WM_APP + 0x31;
// Written by host_proc and read by the pump below. One flag serves every window of this class, so
// two markers cannot be told apart.
bool marker_seen = false;

// Notes the marker's arrival and leaves everything else to DefWindowProcW. A window whose
// procedure did not handle the marker would make the pump below wait in vain.
LRESULT CALLBACK host_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == marker_message) {
    marker_seen = true;
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

HWND host_window() { return vorlix::testing::hidden_host_window(L"StandinRulesHost", host_proc); }

// Turns this thread's message loop until a message posted now comes back: whatever the
// stand-in had queued for the thread before it has had its turn.
bool pump_past_everything_queued(HWND w) {
  // Cleared before the post, or a marker seen by an earlier call would end this one at once.
  marker_seen = false;
  // Posted messages come out of a thread's queue in the order they went in, so the marker follows
  // those already there. Timers are not covered: WM_TIMER is produced only when no posted message
  // waits, so timed work needs a wait by the clock.
  PostMessageW(w, marker_message, 0, 0);
  return stt::pump_until([] { return marker_seen; });
}

using script_done = ICoreWebView2ExecuteScriptCompletedHandler;
using nav_starting = ICoreWebView2NavigationStartingEventHandler;

// Opens the host window and its web view before each test. The tests drive the runtime through h_
// and ask what it recorded through client_. They also list the extra windows and web views they
// make in windows_ and extra_.
class StandinRules : public stt::StandinHost {
 protected:
  void SetUp() override { open_host(host_window); }

  // The fields argument is raw JSON members without braces, put in after a comma:
  // request("navigate", 3, R"("url":"x")") sends {"op":"navigate","webview":3,"url":"x"}. Nothing
  // is escaped here. Handlers on this thread can run before the call returns, as the popup test
  // relies on when it reads its deferral straight afterwards.
  value request(const std::string& op, int webview, const std::string& fields = {}) {
    return stt::call_pumping(*client_, "{\"op\":\"" + op + "\",\"webview\":" + std::to_string(webview) +
                                           (fields.empty() ? "" : "," + fields) + "}");
  }
  // The stand-in's id of the live web view hosted in w.
  int id_of(HWND w) {
    // The list carries window handles as JSON numbers, so both sides are compared as integers.
    // Closed entries are skipped, which means an id needed after Close has to be fetched before
    // it.
    value list = stt::call_pumping(*client_, R"({"op":"list"})");
    int found = 0;
    for (const auto& v : list["webviews"].items())
      if (!v["closed"].boolean() && static_cast<UINT_PTR>(v["hwnd"].number()) == reinterpret_cast<UINT_PTR>(w))
        found = static_cast<int>(v["webview"].integer());
    // Still 0 when no live web view is hosted in w.
    return found;
  }

};

// What a handler starts, and what it would wait for, arrives only once it has returned,
// however long it keeps a nested loop turning.
TEST_F(StandinRules, NothingIsDeliveredWhileAHandlerRuns) {
  // The handlers append to this one list, so its final content shows both what ran and what ran
  // inside what.
  std::vector<std::string> order;
  EventRegistrationToken t{};
  ASSERT_EQ(h_.webview->add_NavigationStarting(
                stt::handler<nav_starting, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
                    [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
                      order.push_back("navigation starting");
                      return S_OK;
                    })
                    .Get(),
                &t),
            S_OK);
  bool second_done = false;
  bool first_done = false;
  // Made before the first handler, which captures it and passes it to ExecuteScript from inside
  // its own run.
  auto second = stt::handler<script_done, HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR) {
    order.push_back("second script");
    second_done = true;
    return S_OK;
  });
  auto first = stt::handler<script_done, HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR) {
    order.push_back("first script begins");
    // Started inside the handler: a completion and the events of a navigation.
    EXPECT_EQ(h_.webview->ExecuteScript(L"2", second.Get()), S_OK);
    // Started after the second script, so its first event is expected after that script's
    // completion.
    EXPECT_EQ(h_.webview->Navigate(L"https://example.com/inside"), S_OK);
    // As a message box or a wait for the completion would: a nested loop.
    EXPECT_TRUE(pump_past_everything_queued(window_));
    // A second round, because work done during the first may have queued more behind its marker.
    EXPECT_TRUE(pump_past_everything_queued(window_));
    // Logged after both nested loops. Anything delivered by them would stand between "first script
    // begins" and this entry.
    order.push_back("first script ends");
    first_done = true;
    return S_OK;
  });
  ASSERT_EQ(h_.webview->ExecuteScript(L"1", first.Get()), S_OK);
  // The navigation event has no flag of its own, so the wait also asks for four entries: two from
  // the first handler, one from the second and one from the navigation.
  ASSERT_TRUE(stt::pump_until([&] { return first_done && second_done && order.size() >= 4; }));
  const std::vector<std::string> want = {"first script begins", "first script ends", "second script",
                                         "navigation starting"};
  EXPECT_EQ(order, want);
}

// A completion due on a timer, and the focus event a window message raises, wait for the
// running handler too.
TEST_F(StandinRules, TimedCompletionsAndWindowEventsWaitForTheRunningHandler) {
  std::vector<std::string> order;
  EventRegistrationToken t{};
  h_.controller->add_GotFocus(
      stt::handler<ICoreWebView2FocusChangedEventHandler, ICoreWebView2Controller*, IUnknown*>(
          [&](ICoreWebView2Controller*, IUnknown*) {
            order.push_back("focus");
            return S_OK;
          })
          .Get(),
      &t);
  // The controller and its window are both made visible before the handler calls MoveFocus, so
  // that the focus event checked for at the end can come.
  h_.controller->put_IsVisible(TRUE);
  ShowWindow(window_, SW_SHOW);
  // Controller creation now completes after about 10 ms, which falls well inside the 100 ms nested
  // loop below.
  ASSERT_TRUE(stt::call_pumping(*client_, R"({"op":"configure","controller":"slow:10"})")["ok"].boolean());
  // The new controller gets a window of its own, since window_ already hosts one.
  HWND second_window = host_window();
  windows_.push_back(second_window);
  ComPtr<ICoreWebView2Controller> second;
  bool done = false;
  auto created = stt::handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                              ICoreWebView2Controller*>([&](HRESULT, ICoreWebView2Controller* c) {
    order.push_back("controller");
    // The assignment takes a reference, which keeps the controller alive after the completion
    // handler returns.
    second = c;
    return S_OK;
  });
  auto first = stt::handler<script_done, HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR) {
    EXPECT_EQ(h_.env->CreateCoreWebView2Controller(second_window, created.Get()), S_OK);
    EXPECT_EQ(h_.controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), S_OK);
    // A timer of this test's, due after the stand-in's.
    bool ours = false;
    // A timer callback is a plain function pointer, so its lambda can capture nothing. The static
    // pointer is how it reaches the local flag.
    static bool* flag = nullptr;
    flag = &ours;
    SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      if (flag) *flag = true;
    });
    EXPECT_TRUE(stt::pump_until([&] { return ours; }));
    // The local is about to go out of scope, so the static must not keep pointing at it.
    flag = nullptr;
    order.push_back("handler ends");
    done = true;
    return S_OK;
  });
  ASSERT_EQ(h_.webview->ExecuteScript(L"1", first.Get()), S_OK);
  ASSERT_TRUE(stt::pump_until([&] { return done && second; }));
  // Put back before the assertions below, which may leave the test early, so that later
  // controllers are not slowed.
  stt::call_pumping(*client_, R"({"op":"configure","controller":"ok"})");
  if (second) second->Close();
  ASSERT_FALSE(order.empty());
  // The handler's end must come first. Which of the controller and the focus event follows next is
  // left open, so those two are merely looked up.
  EXPECT_EQ(order.front(), "handler ends");
  EXPECT_NE(std::find(order.begin(), order.end(), "controller"), order.end());
  EXPECT_NE(std::find(order.begin(), order.end(), "focus"), order.end()) << "no focus event at all";
}

// After Close the web view and its controller refuse most calls, raise nothing and hold
// no handler; a second Close is harmless.
TEST_F(StandinRules, AClosedWebViewRefusesCallsAndLetsGoOfItsHandlers) {
  // The handler's lambda holds a copy of this pointer, so the count drops back to 1 exactly when
  // the last copy of the lambda is destroyed.
  auto sentinel = std::make_shared<int>(0);
  EventRegistrationToken t{};
  ASSERT_EQ(h_.webview->add_NavigationStarting(
                stt::handler<nav_starting, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
                    [sentinel](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) { return S_OK; })
                    .Get(),
                &t),
            S_OK);
  // Fetched while the web view is open, because id_of passes over closed ones.
  const int id = id_of(window_);
  ASSERT_EQ(h_.controller->Close(), S_OK);
  // The test kept no reference to the handler, so a count above 1 means that the registration
  // outlived Close.
  EXPECT_EQ(sentinel.use_count(), 1) << "the handler is still held after Close";
  EXPECT_EQ(h_.controller->Close(), S_OK);

  const HRESULT closed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // Raw pointers are enough, as h_ holds its references until the test ends.
  ICoreWebView2* w = h_.webview.Get();
  ICoreWebView2Controller* c = h_.controller.Get();
  struct call_case {
    const char* name;
    std::function<HRESULT()> call;
  };
  const call_case cases[] = {
      {"Navigate", [&] { return w->Navigate(L"https://example.com/"); }},
      {"ExecuteScript", [&] { return w->ExecuteScript(L"1", nullptr); }},
      {"AddScriptToExecuteOnDocumentCreated", [&] { return w->AddScriptToExecuteOnDocumentCreated(L"1", nullptr); }},
      {"add_NavigationCompleted", [&] { return w->add_NavigationCompleted(nullptr, &t); }},
      {"get_Source", [&] {
         // Starts as null so that freeing it is valid when the refused call writes nothing.
         LPWSTR s = nullptr;
         HRESULT hr = w->get_Source(&s);
         CoTaskMemFree(s);
         return hr;
       }},
      {"PostWebMessageAsString", [&] { return w->PostWebMessageAsString(L"x"); }},
      {"put_Bounds", [&] { return c->put_Bounds(RECT{0, 0, 10, 10}); }},
      {"put_IsVisible", [&] { return c->put_IsVisible(TRUE); }},
      {"MoveFocus", [&] { return c->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC); }},
      {"get_CoreWebView2", [&] {
         ComPtr<ICoreWebView2> again;
         return c->get_CoreWebView2(&again);
       }},
  };
  std::vector<std::string> names;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.call(), closed);
    names.push_back(k.name);
  }
  // A closed web view can still be asked about by id, which is how its record is read here.
  value s = request("state", id);
  ASSERT_TRUE(s["ok"].boolean()) << s.dump();
  std::vector<std::string> recorded;
  for (const auto& m : s["afterClose"].items()) recorded.push_back(m.str());
  // The whole lists must match. The second Close is not among the names, so it must not be
  // recorded as a refused call either.
  EXPECT_EQ(recorded, names);
  // A page's event asked for now reaches nobody.
  value nav = request("navigate", id, R"("url":"https://example.com/late")");
  // The count of recorded events must be what it was before the late navigation was asked for.
  EXPECT_EQ(request("state", id)["events"].items().size(), s["events"].items().size());
  (void)nav;
}

// Letting go of the last controller reference closes the web view, which may outlive it.
TEST_F(StandinRules, ReleasingTheLastControllerReferenceCloses) {
  const int id = id_of(window_);
  // A separate reference to the web view, so that it survives the controller and can be called
  // afterwards.
  ComPtr<ICoreWebView2> kept = h_.webview;
  // Close is never called here: dropping the reference has to do the closing.
  h_.controller.Reset();
  value s = request("state", id);
  EXPECT_TRUE(s["closed"].boolean()) << s.dump();
  EXPECT_EQ(kept->Navigate(L"https://example.com/"), HRESULT_FROM_WIN32(ERROR_INVALID_STATE));
}

// A popup's web view: what comes before and after put_NewWindow, and the request's
// deferral that keeps it un-navigated until it completes.
struct popup_case {
  const char* name;
  bool complete_script_first;  // the script's completion delivered before put_NewWindow
  bool resource_handler_first;  // WebResourceRequested handler added before put_NewWindow
  // Expected result: the first document ran the script, so its record lists one script instead of
  // none.
  bool script_runs;
  // Expected result: the handler is called once for the page's resource request instead of not at
  // all.
  bool resource_reaches_handler;
};

TEST_F(StandinRules, APopupsFirstDocumentHasOnlyWhatWasSetUpInOrder) {
  // The rule is that the script's completion must come before put_NewWindow and the resource
  // handler must be added after it. The second and third rows each break one half, and only the
  // matching result changes: no script runs in the second, no resource call arrives in the third.
  const popup_case cases[] = {
      {"in the documented order", true, false, true, true},
      {"script not completed yet", false, false, false, true},
      {"resource handler too early", true, true, true, false},
  };
  const int opener = id_of(window_);
  for (const popup_case& pc : cases) {
    SCOPED_TRACE(pc.name);
    ComPtr<ICoreWebView2NewWindowRequestedEventArgs> args;
    ComPtr<ICoreWebView2Deferral> deferral;
    EventRegistrationToken nt{};
    ASSERT_EQ(h_.webview->add_NewWindowRequested(
                  stt::handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                               ICoreWebView2NewWindowRequestedEventArgs*>(
                      [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) {
                        // Kept beyond the handler, because put_NewWindow and put_Handled are
                        // called on it later. The deferral taken next is what leaves the request
                        // open until then.
                        args = a;
                        return a->GetDeferral(&deferral);
                      })
                      .Get(),
                  &nt),
              S_OK);
    value asked = request("newWindow", opener, R"("url":"https://example.com/popup")");
    ASSERT_TRUE(asked["ok"].boolean()) << asked.dump();
    // Set by the handler, so this also shows that the event was raised before the request was
    // answered.
    ASSERT_TRUE(deferral);
    // The handler refers to locals of this round, and the next round adds its own, so it must not
    // stay registered.
    h_.webview->remove_NewWindowRequested(nt);

    HWND popup_window = host_window();
    windows_.push_back(popup_window);
    // Nothing may navigate this web view before put_NewWindow, which refuses one that has
    // navigated.
    stt::hosted popup = stt::open_webview(popup_window, h_.env.Get());
    ASSERT_TRUE(popup.webview);
    extra_.push_back(popup);
    const int popup_id = id_of(popup_window);

    int resource_calls = 0;
    auto on_resource = stt::handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                    ICoreWebView2WebResourceRequestedEventArgs*>(
        [&](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*) {
          ++resource_calls;
          return S_OK;
        });
    EventRegistrationToken rt{};
    if (pc.resource_handler_first) ASSERT_EQ(popup.webview->add_WebResourceRequested(on_resource.Get(), &rt), S_OK);
    bool script_completed = false;
    ASSERT_EQ(popup.webview->AddScriptToExecuteOnDocumentCreated(
                  L"window.shim = 1;", stt::handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                                                    HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR) {
                                         script_completed = true;
                                         return S_OK;
                                       })
                                       .Get()),
              S_OK);
    // In the row that skips this wait, nothing turns the message loop between adding the script
    // and put_NewWindow, so the completion cannot have come. Pumping anywhere in between would
    // spoil that row.
    if (pc.complete_script_first) ASSERT_TRUE(stt::pump_until([&] { return script_completed; }));
    ASSERT_EQ(args->put_NewWindow(popup.webview.Get()), S_OK);
    if (!pc.resource_handler_first) ASSERT_EQ(popup.webview->add_WebResourceRequested(on_resource.Get(), &rt), S_OK);
    // Without a matching filter the event is not raised at all. It is set at the same point in
    // every row, so the handler's place is the one thing about resources that differs.
    popup.webview->AddWebResourceRequestedFilter(L"*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    args->put_Handled(TRUE);

    // The opener holds an un-navigated window until the request completes.
    stt::pump_for(50);
    // A navigation that had not waited for the deferral would have been recorded during the 50 ms
    // of pumping.
    EXPECT_EQ(request("state", popup_id)["navigations"].items().size(), 0u);
    ASSERT_EQ(deferral->Complete(), S_OK);
    value s;
    ASSERT_TRUE(stt::pump_until([&] {
      // Each poll replaces s, and the checks below read the last snapshot. The emptiness test
      // comes first so that element 0 exists when it is read.
      s = request("state", popup_id);
      return !s["navigations"].items().empty() && s["navigations"].items()[0]["done"].boolean();
    }));
    const value& first = s["navigations"].items()[0];
    // The test never navigates the popup itself, so this address can only come from the opener's
    // request.
    EXPECT_EQ(first["url"].str(), "https://example.com/popup");
    EXPECT_EQ(first["scripts"].items().size(), pc.script_runs ? 1u : 0u) << s.dump();
    value served = request("webResource", popup_id, R"("uri":"https://example.com/popup/app.css")");
    ASSERT_TRUE(served["ok"].boolean()) << served.dump();
    EXPECT_EQ(resource_calls, pc.resource_reaches_handler ? 1 : 0);
  }
}

// Held script completions (a slow runtime): none comes, nor counts as completed, until the
// hold ends; then they come in the order the scripts were added, a closed web view's too.
TEST_F(StandinRules, HeldScriptCompletionsComeInOrderOnlyOnceReleased) {
  // ASSERT macros return from the test body, so the hold is lifted in a destructor to keep it from
  // reaching later tests. On the normal path it has already been lifted by then.
  struct release_at_end {
    st::client* c;
    ~release_at_end() { stt::call_pumping(*c, R"({"op":"configure","holdScriptCompletions":false})"); }
  } guard{client_};
  HWND other_window = host_window();
  windows_.push_back(other_window);
  stt::hosted other = stt::open_webview(other_window, h_.env.Get());
  ASSERT_TRUE(other.webview);
  extra_.push_back(other);
  // Both ids are fetched now, since one of the web views is closed before its state is read.
  const int id = id_of(window_);
  const int other_id = id_of(other_window);

  ASSERT_TRUE(stt::call_pumping(*client_, R"({"op":"configure","holdScriptCompletions":true})")["ok"].boolean());
  std::vector<std::string> order;
  // Makes a handler that logs its name. The name is captured as a pointer, which suits string
  // literals because they last as long as the program.
  auto completion = [&](const char* name) {
    return stt::handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
        [&order, name](HRESULT, LPCWSTR) {
          order.push_back(name);
          return S_OK;
        });
  };
  ASSERT_EQ(h_.webview->AddScriptToExecuteOnDocumentCreated(L"1", completion("first").Get()), S_OK);
  ASSERT_EQ(other.webview->AddScriptToExecuteOnDocumentCreated(L"2", completion("other's").Get()), S_OK);
  ASSERT_EQ(h_.webview->AddScriptToExecuteOnDocumentCreated(L"3", completion("third").Get()), S_OK);
  ASSERT_TRUE(pump_past_everything_queued(window_));
  // The marker covers what was posted, and these 100 ms cover completions that might be due on a
  // timer.
  stt::pump_for(100);
  EXPECT_TRUE(order.empty());
  const value held = request("state", id);
  for (const auto& script : held["scripts"].items()) EXPECT_FALSE(script["completed"].boolean()) << script.dump();
  // Closed while its completion is still held, to show that closing does not drop it.
  ASSERT_EQ(other.controller->Close(), S_OK);

  ASSERT_TRUE(stt::call_pumping(*client_, R"({"op":"configure","holdScriptCompletions":false})")["ok"].boolean());
  ASSERT_TRUE(stt::pump_until([&] { return order.size() >= 3; }));
  // The order runs across both web views. Releasing them one web view at a time would give
  // "first", "third", "other's".
  const std::vector<std::string> want = {"first", "other's", "third"};
  EXPECT_EQ(order, want);
  // The closed web view is checked as well: its script counts as completed too.
  for (int webview : {id, other_id}) {
    const value released = request("state", webview);
    for (const auto& script : released["scripts"].items()) EXPECT_TRUE(script["completed"].boolean()) << script.dump();
  }

  // Not held any more: the next one completes on its own.
  ASSERT_EQ(h_.webview->AddScriptToExecuteOnDocumentCreated(L"4", completion("fourth").Get()), S_OK);
  EXPECT_TRUE(stt::pump_until([&] { return order.size() == 4; }));
}

// A popup's web view must be fresh. Once it has been navigated, put_NewWindow refuses it and the
// request ends with no window.
TEST_F(StandinRules, AWebViewThatNavigatedCannotBeAPopup) {
  EventRegistrationToken nt{};
  HWND other_window = host_window();
  windows_.push_back(other_window);
  stt::hosted other = stt::open_webview(other_window, h_.env.Get());
  ASSERT_TRUE(other.webview);
  extra_.push_back(other);
  ASSERT_EQ(other.webview->Navigate(L"https://example.com/"), S_OK);
  bool asked_handler = false;
  h_.webview->add_NewWindowRequested(
      stt::handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) {
            asked_handler = true;
            // The refusal comes from the call itself, inside the handler, so the host can still
            // react before it returns.
            EXPECT_EQ(a->put_NewWindow(other.webview.Get()), E_INVALIDARG);
            return a->put_Handled(TRUE);
          })
          .Get(),
      &nt);
  value asked = request("newWindow", id_of(window_), R"("url":"https://example.com/popup")");
  EXPECT_TRUE(asked["ok"].boolean()) << asked.dump();
  EXPECT_TRUE(asked_handler);
  // The request was handled but no web view was accepted, so the reply names none.
  EXPECT_TRUE(asked["newWindow"].is_null()) << asked.dump();
}

}  // namespace
