// Events the stand-in raises on request through its control channel, and what it reports
// back of the handlers' answers: web resources, new windows, downloads and the small
// yes/no events.
#include <webview2_sdk.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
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

// Passing -1 as the length makes the API count the terminator too, so "abc" gives n = 4 and a
// string of 3. The second pass writes all n bytes, and the last zero lands on the string's own
// terminator. Null gives an empty string, and so does a failed conversion, where n is 0.
std::string utf8(LPCWSTR w) {
  if (!w) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  return s;
}

// Takes over a string that a COM getter allocated. The text is copied before the memory is
// released, and the caller's pointer is dead afterwards. Null gives an empty string, as utf8
// accepts it and CoTaskMemFree ignores it.
std::string take(LPWSTR s) {
  std::string out = utf8(s);
  CoTaskMemFree(s);
  return out;
}

HWND host_window() { return vorlix::testing::hidden_host_window(L"StandinEventsHost"); }

class StandinEvents : public stt::StandinHost {
 protected:
  void SetUp() override { open_host(host_window); }

  // Sends one operation aimed at window_. The fields argument is a run of JSON members without
  // braces and is spliced in as it stands, so it must already be valid JSON. For a window handle
  // of 0x1234, call("accelerator", "\"key\":82") sends {"op":"accelerator","hwnd":4660,"key":82};
  // with empty fields no comma is added.
  value call(const std::string& op, const std::string& fields) {
    return stt::call_pumping(*client_, "{\"op\":\"" + op + "\",\"hwnd\":" +
                                           std::to_string(reinterpret_cast<UINT_PTR>(window_)) +
                                           (fields.empty() ? "" : "," + fields) + "}");
  }

};

// Runs one handler three ways: answered at once, not reached because no filter matches, and
// answered through a deferral. The handler captures by reference, so setting defer later changes
// its behaviour without registering it again.
TEST_F(StandinEvents, WebResourceRequestsReturnTheResponseTheHostSet) {
  ComPtr<ICoreWebView2Environment> env = h_.env;
  std::string seen_range;
  ComPtr<ICoreWebView2Deferral> held;
  bool defer = false;
  EventRegistrationToken t;
  h_.webview->AddWebResourceRequestedFilter(L"file://*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  h_.webview->add_WebResourceRequested(
      stt::handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* a) {
            ComPtr<ICoreWebView2WebResourceRequest> rq;
            ComPtr<ICoreWebView2HttpRequestHeaders> headers;
            a->get_Request(&rq);
            rq->get_Headers(&headers);
            LPWSTR range = nullptr;
            BOOL has = FALSE;
            // The name is asked for as "range" here and as "Range" in the next call, so the test
            // also covers header lookup that ignores case. If either fails, seen_range stays empty
            // and the comparison below shows it.
            headers->Contains(L"range", &has);
            if (has && SUCCEEDED(headers->GetHeader(L"Range", &range))) seen_range = take(range);
            // SHCreateMemStream returns a stream that already carries a reference. Writing it
            // through ReleaseAndGetAddressOf adopts that reference, where a plain assignment would
            // add a second one and leak the stream. The length 5 leaves the terminator out, which
            // is why bodySize is 5.
            ComPtr<IStream> body;
            *body.ReleaseAndGetAddressOf() = SHCreateMemStream(reinterpret_cast<const BYTE*>("hello"), 5);
            ComPtr<ICoreWebView2WebResourceResponse> resp;
            // Several headers go in as one string parted by CRLF. With Accept-Ranges appended
            // afterwards, the reply has to show three separate headers, two from this string and
            // one added later.
            EXPECT_EQ(env->CreateWebResourceResponse(body.Get(), 206, L"Partial Content",
                                                     L"Content-Range: bytes 0-4/10\r\nAccess-Control-Allow-Origin: *",
                                                     &resp),
                      S_OK);
            ComPtr<ICoreWebView2HttpResponseHeaders> rh;
            resp->get_Headers(&rh);
            rh->AppendHeader(L"Accept-Ranges", L"bytes");
            a->put_Response(resp.Get());
            // Taken after the response is set, so the deferred case below shows that a response
            // already in place is still held back until Complete.
            if (defer) a->GetDeferral(&held);
            return S_OK;
          })
          .Get(),
      &t);

  value a = call("webResource", R"("uri":"file://server/share/a.mp3","headers":{"Range":"bytes=0-4"})");
  ASSERT_TRUE(a["ok"].boolean()) << a.dump();
  EXPECT_TRUE(a["raised"].boolean());
  EXPECT_EQ(seen_range, "bytes=0-4");
  const value& r = a["response"];
  EXPECT_EQ(r["status"].integer(), 206);
  EXPECT_EQ(r["reason"].str(), "Partial Content");
  EXPECT_EQ(r["headers"]["Content-Range"].str(), "bytes 0-4/10");
  EXPECT_EQ(r["headers"]["Access-Control-Allow-Origin"].str(), "*");
  EXPECT_EQ(r["headers"]["Accept-Ranges"].str(), "bytes");
  EXPECT_EQ(r["body"].str(), "hello");
  EXPECT_EQ(r["bodySize"].integer(), 5);

  // Outside every filter: nothing is raised.
  EXPECT_FALSE(call("webResource", R"("uri":"https://example.test/x")")["raised"].boolean());

  // A deferred answer is read once the deferral completes.
  defer = true;
  // The handler runs during this call and leaves its deferral in held. The reply comes back
  // without a response, but with an event id to ask about later.
  value d = call("webResource", R"("uri":"file://server/share/b.mp3")");
  EXPECT_TRUE(d["deferred"].boolean());
  EXPECT_FALSE(d["completed"].boolean());
  EXPECT_TRUE(d["response"].is_null());
  ASSERT_TRUE(held);
  held->Complete();
  // The first reply was given before the answer existed, so the same event is looked up again by
  // its id.
  value later = call("event", "\"event\":" + std::to_string(d["event"].integer()));
  EXPECT_TRUE(later["completed"].boolean());
  EXPECT_EQ(later["response"]["status"].integer(), 206);
}

// Covers a popup whose web view is made after the handler has returned, then a request the handler
// leaves alone. The path is handler, deferral, new web view, put_NewWindow, Complete, and then the
// navigation in the popup.
TEST_F(StandinEvents, NewWindowRequestsLoadIntoTheSuppliedWebView) {
  HWND popup_window = host_window();
  // Recorded at once, so that TearDown destroys the window even if an ASSERT below ends the test.
  windows_.push_back(popup_window);
  std::string features;
  ComPtr<ICoreWebView2NewWindowRequestedEventArgs> pending;
  ComPtr<ICoreWebView2Deferral> deferral;
  EventRegistrationToken t;
  bool attach = true;
  h_.webview->add_NewWindowRequested(
      stt::handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) {
            ComPtr<ICoreWebView2WindowFeatures> f;
            a->get_WindowFeatures(&f);
            // Toolbar starts as TRUE and the others as FALSE or 0, the opposite of what is
            // expected. A getter that wrote nothing would therefore show up in the features
            // string.
            BOOL has_pos = FALSE, has_size = FALSE, toolbar = TRUE;
            UINT32 left = 0, width = 0;
            f->get_HasPosition(&has_pos);
            f->get_HasSize(&has_size);
            f->get_Left(&left);
            f->get_Width(&width);
            f->get_ShouldDisplayToolbar(&toolbar);
            // Flags and numbers are joined into one text: "11 10 300 0" reads as position given,
            // size given, left 10, width 300, no toolbar. The request names a left and a width but
            // no top or height, and both flags still have to be 1.
            features = std::to_string(has_pos) + std::to_string(has_size) + " " + std::to_string(left) + " " +
                       std::to_string(width) + " " + std::to_string(toolbar);
            // No deferral and no Handled: the request is left to its default outcome, reported
            // below as browserWindow.
            if (!attach) return S_OK;
            // The arguments are kept alive past the handler because the popup's web view does not
            // exist yet. They are filled in later, before the deferral completes.
            pending = a;
            return a->GetDeferral(&deferral);
          })
          .Get(),
      &t);

  value a = call("newWindow", R"("url":"https://popup.test/","features":{"left":10,"width":300,"toolbar":false})");
  ASSERT_TRUE(a["ok"].boolean()) << a.dump();
  EXPECT_EQ(features, "11 10 300 0");
  EXPECT_TRUE(a["deferred"].boolean());
  EXPECT_FALSE(a["completed"].boolean());

  // The host makes a web view for the popup, as a launcher does, and attaches it.
  stt::hosted popup = stt::open_webview(popup_window, h_.env.Get());
  ASSERT_TRUE(popup.webview);
  extra_.push_back(popup);
  std::vector<std::string> starts;
  // Subscribed before the web view is handed over, otherwise its first navigation could start
  // unseen.
  popup.webview->add_NavigationStarting(
      stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* s) {
            LPWSTR uri = nullptr;
            s->get_Uri(&uri);
            starts.push_back(take(uri));
            return S_OK;
          })
          .Get(),
      &t);
  // Both answers must be set before Complete, because completing the deferral is what ends the
  // event and lets the result be used.
  pending->put_NewWindow(popup.webview.Get());
  pending->put_Handled(TRUE);
  deferral->Complete();
  ASSERT_TRUE(stt::pump_until([&] { return !starts.empty(); }));
  // Comparing the whole list also checks that the popup has started just one navigation so far,
  // not one of its own besides the requested one.
  EXPECT_EQ(starts, (std::vector<std::string>{"https://popup.test/"}));
  value done = call("event", "\"event\":" + std::to_string(a["event"].integer()));
  EXPECT_TRUE(done["handled"].boolean());
  EXPECT_TRUE(done["completed"].boolean());
  // Written out by hand because call() would put in window_, and the state wanted here is that of
  // the popup's window. Its web view id is then compared with the one the event recorded.
  value popup_state = stt::call_pumping(*client_, "{\"op\":\"state\",\"hwnd\":" +
                                                      std::to_string(reinterpret_cast<UINT_PTR>(popup_window)) + "}");
  EXPECT_EQ(done["newWindow"].integer(), popup_state["webview"].integer());
  EXPECT_FALSE(done["browserWindow"].boolean());

  attach = false;
  value unhandled = call("newWindow", R"("url":"https://other.test/")");
  EXPECT_TRUE(unhandled["browserWindow"].boolean());
  EXPECT_TRUE(unhandled["newWindow"].is_null());
}

// Registers a handler for each of several small events, then walks a table that raises them one by
// one and compares a single field of each reply.
TEST_F(StandinEvents, YesNoEventsReportTheHandlersAnswer) {
  ComPtr<ICoreWebView2_18> w18;
  ComPtr<ICoreWebView2_11> w11;
  // The external scheme event is declared on ICoreWebView2_18 and the context menu event on
  // ICoreWebView2_11, so both interfaces are queried from the same web view.
  ASSERT_EQ(h_.webview.As(&w18), S_OK);
  ASSERT_EQ(h_.webview.As(&w11), S_OK);
  ComPtr<ICoreWebView2Settings> settings;
  h_.webview->get_Settings(&settings);
  // ScriptDialogOpening is raised just while the default dialogs are off, so the two scriptDialog
  // rows depend on this.
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  EventRegistrationToken t;
  // Shared by the external scheme and context menu handlers. The contextMenu row comes later in
  // the table, so its text is the one left for the check after the loop.
  std::string seen;
  w18->add_LaunchingExternalUriScheme(
      stt::handler<ICoreWebView2LaunchingExternalUriSchemeEventHandler, ICoreWebView2*,
                   ICoreWebView2LaunchingExternalUriSchemeEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2LaunchingExternalUriSchemeEventArgs* a) {
            LPWSTR uri = nullptr;
            a->get_Uri(&uri);
            seen = take(uri);
            return a->put_Cancel(TRUE);
          })
          .Get(),
      &t);
  h_.webview->add_PermissionRequested(
      stt::handler<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* a) {
            COREWEBVIEW2_PERMISSION_KIND k;
            a->get_PermissionKind(&k);
            // Other kinds are left unanswered, which is what the camera row relies on: its state
            // must come back as "default".
            if (k == COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ) a->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
            return S_OK;
          })
          .Get(),
      &t);
  h_.webview->add_ScriptDialogOpening(
      stt::handler<ICoreWebView2ScriptDialogOpeningEventHandler, ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* a) {
            LPWSTR def = nullptr;
            a->get_DefaultText(&def);
            // The result is built from the default text, so "x" in the request becomes "typed x"
            // in the reply. This shows that text travels both ways.
            a->put_ResultText((L"typed " + std::wstring(def)).c_str());
            CoTaskMemFree(def);
            return a->Accept();
          })
          .Get(),
      &t);
  w11->add_ContextMenuRequested(
      stt::handler<ICoreWebView2ContextMenuRequestedEventHandler, ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* a) {
            POINT p{};
            a->get_Location(&p);
            ComPtr<ICoreWebView2ContextMenuTarget> target;
            a->get_ContextMenuTarget(&target);
            BOOL editable = FALSE;
            target->get_IsEditable(&editable);
            seen = std::to_string(p.x) + "," + std::to_string(p.y) + " editable=" + std::to_string(editable);
            return a->put_Handled(TRUE);
          })
          .Get(),
      &t);
  bool ctrl_down = false;
  h_.controller->add_AcceleratorKeyPressed(
      stt::handler<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
                   ICoreWebView2AcceleratorKeyPressedEventArgs*>(
          [&](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* a) {
            UINT key = 0;
            a->get_VirtualKey(&key);
            ctrl_down = GetKeyState(VK_CONTROL) < 0;
            // Key 82 is 'R'. The row with ctrl gives true and the row without it gives false, so
            // the two rows differ in the modifier alone.
            return a->put_Handled(key == 'R' && ctrl_down);
          })
          .Get(),
      &t);
  // Starts as a different kind from the one raised below, so that a handler which did not run
  // cannot pass the check.
  COREWEBVIEW2_PROCESS_FAILED_KIND failed = COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  h_.webview->add_ProcessFailed(
      stt::handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* a) { return a->get_ProcessFailedKind(&failed); })
          .Get(),
      &t);

  // One row is one request and one reply field. The expected text is the field's JSON form, so a
  // string keeps its quotes ("\"allow\"") while a boolean is plain true or false.
  struct row {
    const char* op;
    const char* fields;
    const char* key;
    std::string expected;
  };
  const row rows[] = {
      {"externalScheme", R"("url":"mailto:a@b.test")", "cancel", "true"},
      {"externalScheme", R"("url":"mailto:a@b.test")", "prompted", "false"},
      {"permission", R"("kind":"clipboardRead")", "state", "\"allow\""},
      {"permission", R"("kind":"camera")", "state", "\"default\""},
      {"scriptDialog", R"("kind":"prompt","message":"Name?","defaultText":"x")", "resultText", "\"typed x\""},
      {"scriptDialog", R"("kind":"confirm","message":"Sure?")", "accepted", "true"},
      {"contextMenu", R"("x":12,"y":34,"editable":true)", "handled", "true"},
      {"accelerator", R"("key":82,"ctrl":true)", "handled", "true"},
      {"accelerator", R"("key":82)", "handled", "false"},
      {"processFailed", R"("kind":"renderExited")", "raised", "true"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.op) + " " + r.fields);
    value a = call(r.op, r.fields);
    // A refused request ends the whole test here, since the later checks depend on the rows having
    // run. A wrong field value is merely recorded and the loop goes on.
    ASSERT_TRUE(a["ok"].boolean()) << a.dump();
    EXPECT_EQ(a[r.key].dump(), r.expected) << a.dump();
  }
  EXPECT_EQ(seen, "12,34 editable=1");
  EXPECT_EQ(failed, COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) < 0) << "modifier left held after the event";

  // With the runtime's own menus and dialogs on, those events are not raised.
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  EXPECT_FALSE(call("contextMenu", R"("x":1,"y":1)")["raised"].boolean());
  settings->put_AreDefaultScriptDialogsEnabled(TRUE);
  EXPECT_TRUE(call("scriptDialog", R"("kind":"alert")")["defaultDialog"].boolean());
}

// With "async" set, the reply must come before the handler finishes. The handler refuses to finish
// until the reply is in, so a reply that waited for it would run into the 3000 ms limit and leave
// answered_inside_dialog false.
TEST_F(StandinEvents, AsyncAnswersBeforeAHandlerThatRunsAModalLoop) {
  ComPtr<ICoreWebView2Settings> settings;
  h_.webview->get_Settings(&settings);
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  // Set on the worker thread and read on this one, hence atomic. The two plain flags are touched
  // on this thread alone.
  std::atomic<bool> answered{false};
  bool answered_inside_dialog = false;
  bool dialog_done = false;
  EventRegistrationToken t;
  h_.webview->add_ScriptDialogOpening(
      stt::handler<ICoreWebView2ScriptDialogOpeningEventHandler, ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* a) {
            // As a modal dialog would: a nested loop until someone answers.
            answered_inside_dialog = stt::pump_until([&] { return answered.load(); }, 3000);
            dialog_done = true;
            return a->Accept();
          })
          .Get(),
      &t);
  value a;
  // The blocking call needs a thread of its own, because this one has to dispatch the event and
  // then sit in the handler's nested loop.
  std::thread worker([&] {
    a = client_->call(R"({"op":"scriptDialog","kind":"alert","message":"hi","async":true,"hwnd":)" +
                      std::to_string(reinterpret_cast<UINT_PTR>(window_)) + "}");
    answered = true;
  });
  // Waits for both ends: the reply arrives while the handler is still running, so the reply alone
  // does not mean that the dialog is done.
  stt::pump_until([&] { return dialog_done && answered.load(); });
  // After the join the worker can no longer write to a, so reading it below needs no lock.
  worker.join();
  ASSERT_TRUE(a["ok"].boolean()) << a.dump();
  EXPECT_TRUE(answered_inside_dialog);
  // Accept was called after the reply had gone out, so the outcome has to be looked up by event
  // id.
  EXPECT_TRUE(call("event", "\"event\":" + std::to_string(a["event"].integer()))["accepted"].boolean());
}

// Drives a download by control requests instead of real traffic: one that completes, one the host
// cancels while it runs, and one refused at the start. The seen list records the notifications in
// the order they arrive.
TEST_F(StandinEvents, DownloadsMoveOnAsTheTestSays) {
  ComPtr<ICoreWebView2_4> w4;
  ASSERT_EQ(h_.webview.As(&w4), S_OK);
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring target = std::wstring(tmp) + L"standin-download-" + std::to_wstring(GetCurrentProcessId()) + L".bin";
  // Removes a leftover from an earlier process with the same id, so that finding the file later
  // proves this download made it.
  DeleteFileW(target.c_str());
  std::vector<std::string> seen;
  std::vector<ComPtr<ICoreWebView2DownloadOperation>> ops;
  bool cancel = false;
  EventRegistrationToken t;
  w4->add_DownloadStarting(
      stt::handler<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* a) {
            LPWSTR proposed = nullptr;
            a->get_ResultFilePath(&proposed);
            seen.push_back("proposed " + take(proposed));
            // A refused download returns before anything is added to ops, so ops holds just the
            // ones that were allowed to run.
            if (cancel) return a->put_Cancel(TRUE);
            a->put_ResultFilePath(target.c_str());
            a->put_Handled(TRUE);
            ComPtr<ICoreWebView2DownloadOperation> op;
            a->get_DownloadOperation(&op);
            EventRegistrationToken tt;
            op->add_BytesReceivedChanged(
                stt::handler<ICoreWebView2BytesReceivedChangedEventHandler, ICoreWebView2DownloadOperation*, IUnknown*>(
                    [&](ICoreWebView2DownloadOperation* o, IUnknown*) {
                      INT64 n = 0, total = 0;
                      o->get_BytesReceived(&n);
                      o->get_TotalBytesToReceive(&total);
                      seen.push_back("bytes " + std::to_string(n) + "/" + std::to_string(total));
                      return S_OK;
                    })
                    .Get(),
                &tt);
            op->add_StateChanged(stt::handler<ICoreWebView2StateChangedEventHandler, ICoreWebView2DownloadOperation*, IUnknown*>(
                                     [&](ICoreWebView2DownloadOperation* o, IUnknown*) {
                                       COREWEBVIEW2_DOWNLOAD_STATE s;
                                       o->get_State(&s);
                                       seen.push_back("state " + std::to_string(s));
                                       return S_OK;
                                     })
                                     .Get(),
                                 &tt);
            // Keeps the operation alive after the handler returns, so that the test can cancel it
            // later from outside.
            ops.push_back(op);
            return S_OK;
          })
          .Get(),
      &t);
  value a = call("download", R"("url":"https://files.test/report.pdf?x=1","totalBytes":10)");
  ASSERT_TRUE(a["ok"].boolean()) << a.dump();
  EXPECT_TRUE(a["handled"].boolean());
  // A reusable piece of JSON. With event id 7 the first update sends "event":7,"bytes":4 along
  // with the operation and the window.
  std::string ev = "\"event\":" + std::to_string(a["event"].integer());
  call("downloadUpdate", ev + R"(,"bytes":4)");
  value end = call("downloadUpdate", ev + R"(,"bytes":10,"state":"completed")");
  EXPECT_EQ(end["state"].str(), "completed");
  // One entry for the proposed path, one for the update to 4 bytes and two for the last update,
  // where the byte count has to be announced before the state.
  ASSERT_EQ(seen.size(), 4u);
  // The proposed name comes from the last part of the address without its query: report.pdf?x=1
  // becomes report.pdf in a Downloads folder.
  EXPECT_NE(seen[0].find("\\Downloads\\report.pdf"), std::string::npos) << seen[0];
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end()),
            (std::vector<std::string>{"bytes 4/10", "bytes 10/10",
                                      "state " + std::to_string(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED)}));
  // The file has to be at the path the handler chose, not at the proposed one.
  EXPECT_NE(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(target.c_str());

  // The host cancels a running download; a download cancelled at the start never runs.
  value b = call("download", R"("url":"https://files.test/big.iso")");
  ASSERT_EQ(ops.size(), 2u);
  ops[1]->Cancel();
  // Gives this thread's message loop a short time to run before the state is read back.
  stt::pump_for(50);
  value b_state = call("event", "\"event\":" + std::to_string(b["event"].integer()));
  EXPECT_EQ(b_state["state"].str(), "interrupted");
  EXPECT_TRUE(b_state["cancelledByHost"].boolean());
  cancel = true;
  value c = call("download", R"("url":"https://files.test/no.zip")");
  EXPECT_TRUE(c["cancel"].boolean());
  EXPECT_EQ(call("downloadUpdate", "\"event\":" + std::to_string(c["event"].integer()) + R"(,"bytes":1)")["error"].str(),
            "download not started");
}

// Two unrelated outputs share this test: cookie storage and matching first, then printing to a
// file.
TEST_F(StandinEvents, CookieStoreAndPdfOutput) {
  ComPtr<ICoreWebView2_2> w2;
  ASSERT_EQ(h_.webview.As(&w2), S_OK);
  ComPtr<ICoreWebView2CookieManager> cookies;
  ASSERT_EQ(w2->get_CookieManager(&cookies), S_OK);
  // Starts from an empty store, so the exact lists below do not depend on what an earlier test
  // left there.
  cookies->DeleteAllCookies();
  ComPtr<ICoreWebView2Cookie> c;
  EXPECT_EQ(cookies->CreateCookie(L"", L"v", L"app.test", L"/", &c), E_INVALIDARG);
  // The leading dot makes the cookie valid for subdomains as well. The empty path has to be stored
  // as "/", which the listing further down checks.
  ASSERT_EQ(cookies->CreateCookie(L"sid", L"42", L".app.test", L"", &c), S_OK);
  c->put_IsSecure(TRUE);
  // Seconds since 1970 with a fraction. The half is exact in binary, so the value can be compared
  // for equality after its trip through JSON. The moment is already past, and the lists below
  // still expect the cookie.
  c->put_Expires(1700000000.5);
  ASSERT_EQ(cookies->AddOrUpdateCookie(c.Get()), S_OK);
  // Added through the control channel, so both ways in must feed one store. It has no secure flag
  // and no expiry.
  ASSERT_TRUE(call("setCookie", R"("name":"theme","value":"dark","domain":"www.app.test","path":"/ui")")["ok"].boolean());

  // Collects the names of the cookies that apply to a URL. Completion must come later through the
  // message loop: done is checked to be false right after GetCookies returns, and then messages
  // are pumped until the list is in.
  auto names_for = [&](LPCWSTR url) {
    std::vector<std::string> names;
    bool done = false;
    auto got = stt::handler<ICoreWebView2GetCookiesCompletedHandler, HRESULT, ICoreWebView2CookieList*>(
        [&](HRESULT hr, ICoreWebView2CookieList* list) {
          UINT32 n = 0;
          if (SUCCEEDED(hr)) list->get_Count(&n);
          for (UINT32 i = 0; i < n; ++i) {
            ComPtr<ICoreWebView2Cookie> item;
            LPWSTR name = nullptr;
            list->GetValueAtIndex(i, &item);
            item->get_Name(&name);
            names.push_back(take(name));
          }
          done = true;
          return S_OK;
        });
    EXPECT_EQ(cookies->GetCookies(url, got.Get()), S_OK);
    EXPECT_FALSE(done) << "completed inside GetCookies";
    stt::pump_until([&] { return done; });
    return names;
  };
  using names = std::vector<std::string>;
  EXPECT_EQ(names_for(L""), (names{"sid", "theme"}));
  EXPECT_EQ(names_for(L"https://www.app.test/ui/page"), (names{"sid", "theme"}));
  EXPECT_EQ(names_for(L"http://www.app.test/ui/page"), (names{"theme"}));  // sid is secure
  EXPECT_EQ(names_for(L"https://app.test/other"), (names{"sid"}));
  EXPECT_EQ(names_for(L"https://elsewhere.test/"), (names{}));

  value listed = call("cookies", "");
  ASSERT_EQ(listed["cookies"].size(), 2u) << listed.dump();
  EXPECT_EQ(listed["cookies"][0]["path"].str(), "/");
  EXPECT_EQ(listed["cookies"][0]["expires"].number(), 1700000000.5);
  // The second entry is theme, which was set without an expiry, so null stands for a session
  // cookie.
  EXPECT_TRUE(listed["cookies"][1]["expires"].is_null());
  cookies->DeleteCookiesWithDomainAndPath(L"sid", L"app.test", L"/");  // the stored domain has a dot
  EXPECT_EQ(call("cookies", "")["cookies"].size(), 2u);
  cookies->DeleteCookiesWithDomainAndPath(L"sid", L".app.test", L"/");
  EXPECT_EQ(call("cookies", "")["cookies"].size(), 1u);
  cookies->DeleteAllCookies();

  ComPtr<ICoreWebView2_7> w7;
  ASSERT_EQ(h_.webview.As(&w7), S_OK);
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring pdf = std::wstring(tmp) + L"standin-" + std::to_wstring(GetCurrentProcessId()) + L".pdf";
  // -1 means no answer yet, 0 a failure and 1 a success. The same handler serves both print calls,
  // so this goes back to -1 between them.
  int result = -1;
  auto printed = stt::handler<ICoreWebView2PrintToPdfCompletedHandler, HRESULT, BOOL>([&](HRESULT hr, BOOL ok) {
    result = SUCCEEDED(hr) && ok;
    return S_OK;
  });
  ASSERT_EQ(w7->PrintToPdf(pdf.c_str(), nullptr, printed.Get()), S_OK);
  // Still unset right after the call, so the handler did not run inside PrintToPdf.
  EXPECT_EQ(result, -1);
  ASSERT_TRUE(stt::pump_until([&] { return result != -1; }));
  EXPECT_EQ(result, 1);
  EXPECT_NE(GetFileAttributesW(pdf.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(pdf.c_str());
  result = -1;
  // A path that cannot be written must still complete the handler. A failing HRESULT and a false
  // flag both come out as 0.
  w7->PrintToPdf(L"Z:\\no\\such\\folder\\x.pdf", nullptr, printed.Get());
  ASSERT_TRUE(stt::pump_until([&] { return result != -1; }));
  EXPECT_EQ(result, 0);
}

TEST_F(StandinEvents, KeysTypedIntoThePageRaiseAcceleratorsOnlyForAcceleratorKeys) {
  std::vector<UINT> keys;
  EventRegistrationToken t;
  h_.controller->add_AcceleratorKeyPressed(
      stt::handler<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
                   ICoreWebView2AcceleratorKeyPressedEventArgs*>(
          [&](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* a) {
            UINT key = 0;
            a->get_VirtualKey(&key);
            keys.push_back(key);
            return a->put_Handled(key == VK_F5);
          })
          .Get(),
      &t);
  HWND page = FindWindowExW(window_, nullptr, L"VorlixStandinPage", nullptr);
  ASSERT_NE(page, nullptr);
  BYTE saved[256];
  // The thread's key state is saved here and put back at the end, so a simulated Ctrl does not
  // leak into later tests.
  GetKeyboardState(saved);
  struct row {
    UINT key;
    bool ctrl;
    bool raised;
  };
  // A plain letter is typing and raises nothing, but the same letter with Ctrl does. F5 and the
  // left arrow raise the event without a modifier.
  const row rows[] = {{'A', false, false}, {'A', true, true}, {VK_F5, false, true}, {VK_LEFT, false, true}};
  for (const row& r : rows) {
    BYTE state[256];
    // Every row starts from the saved state, so Ctrl from the row before is not carried over. The
    // 0x80 bit marks a key as down.
    std::copy(std::begin(saved), std::end(saved), state);
    state[VK_CONTROL] = r.ctrl ? 0x80 : 0;
    SetKeyboardState(state);
    keys.clear();
    // SendMessageW returns after the window procedure has handled the key, so keys can be checked
    // without pumping. The last argument is a repeat count of 1.
    SendMessageW(page, WM_KEYDOWN, r.key, 1);
    EXPECT_EQ(keys.size(), r.raised ? 1u : 0u) << r.key << " ctrl=" << r.ctrl;
  }
  SetKeyboardState(saved);
}

}  // namespace
