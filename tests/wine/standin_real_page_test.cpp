// The stand-in's real-browser mode, driven in this process through the SDK interfaces
// against the headless Chromium of the test session (scripts/chromium-session.sh): the
// page's chrome.webview, messages both ways with the real source, ExecuteScript results,
// navigation gating, frames painted into the window and the window's size in the page.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cdp/connection.h"
#include "standin_client.h"
#include "real_browser_host.h"

using Microsoft::WRL::ComPtr;
namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;
using stt::env;
using stt::utf8;
using stt::wide;

namespace {

// Checks a web view backed by a real browser page from both sides: what the host sees through the
// SDK, and what scripts find in the document. The fixture gathers completions and page messages as
// their events arrive, while navigate and run turn asynchronous calls into waits that pump
// messages until the answer is in. Tests write small pages into a temporary folder, load them and
// compare the two views. Painting and input take their own way to and from the page, so tests poll
// for their effect instead of reading it once.
std::string take(LPWSTR s) {
  std::string out = s ? utf8(s) : std::string();
  // The strings these getters hand out belong to the caller, so they are freed after copying. A
  // null pointer gives an empty string, and CoTaskMemFree accepts it.
  CoTaskMemFree(s);
  return out;
}

// Ticks divided by ticks per second, times 1000: 25,000 ticks at 10,000,000 a second are 2.5 ms.
// Only the difference between two readings has a meaning.
double now_ms() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// One page message in both forms the event offers. text counts only when text_hr is S_OK, since a
// message that is not a string has just its JSON.
struct message {
  std::string source, json, text;
  HRESULT text_hr = E_FAIL;
};

// The defaults describe a failure, and navigate returns them when no completion came in time.
struct completion {
  UINT64 id = 0;
  bool success = false;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
};

// Keeps the results of events in lists that grow through a test; a test notes the size before
// acting and waits for it to rise.
class RealPage : public stt::RealBrowserHost {
 protected:
  void SetUp() override {
    open_host(L"RealPageTestHost", L"real page", 700, 500);
    // Without a ready host there is no web view to register handlers on.
    if (!host_ready()) return;
    h_.controller->put_IsVisible(TRUE);
    EventRegistrationToken t{};
    h_.webview->add_NavigationCompleted(
        stt::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* a) {
              completion c;
              BOOL ok = FALSE;
              a->get_NavigationId(&c.id);
              a->get_IsSuccess(&ok);
              a->get_WebErrorStatus(&c.status);
              // BOOL is an integer, and any value other than FALSE counts as success.
              c.success = ok != FALSE;
              completions_.push_back(c);
              return S_OK;
            })
            .Get(),
        &t);
    h_.webview->add_WebMessageReceived(
        stt::handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
            [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* a) {
              message m;
              LPWSTR s = nullptr;
              a->get_Source(&s);
              m.source = take(s);
              // take has freed the previous string. Clearing the pointer keeps a getter that sets
              // nothing from having the same string freed twice.
              s = nullptr;
              a->get_WebMessageAsJson(&s);
              m.json = take(s);
              s = nullptr;
              // The result is kept as well, because this call fails for a message that is not a
              // string.
              m.text_hr = a->TryGetWebMessageAsString(&s);
              m.text = take(s);
              messages_.push_back(m);
              return S_OK;
            })
            .Get(),
        &t);
    dir_ = stt::make_temp_folder(L"vorlix-real-");
  }

  void TearDown() override { close_host(); }

  // Writes a page into the test's folder; returns its file URL as the launcher gives it.
  std::string page(const std::wstring& name, const std::string& html) {
    // Each name is a file of its own, so several pages of one test can exist together, as history
    // and popups need.
    std::wstring path = dir_ + L"\\" + name;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD n = 0;
    WriteFile(f, html.data(), static_cast<DWORD>(html.size()), &n, nullptr);
    CloseHandle(f);
    std::string url = "file:///" + utf8(path);
    std::replace(url.begin(), url.end(), '\\', '/');
    return url;
  }

  // Navigates and waits for that navigation's completion.
  completion navigate(const std::string& url, DWORD timeout_ms = 10000) {
    std::size_t before = completions_.size();
    EXPECT_EQ(h_.webview->Navigate(wide(url).c_str()), S_OK);
    EXPECT_TRUE(stt::pump_until([&] { return completions_.size() > before; }, timeout_ms)) << url;
    // The newest completion is returned. After a timeout the caller gets the default one, whose
    // success is false.
    return completions_.size() > before ? completions_.back() : completion{};
  }

  // Runs a script and returns its result as JSON text, so strings keep their quotes: a title of
  // exec comes back as "exec" with the quotes, while a number comes back bare.
  std::string run(const std::string& js, HRESULT* hr_out = nullptr) {
    bool done = false;
    std::string result;
    HRESULT hr = h_.webview->ExecuteScript(
        wide(js).c_str(),
        stt::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>([&](HRESULT hr, LPCWSTR r) {
          // This hr is the script's outcome and hides the outer one, which only says whether the
          // call was accepted.
          if (hr_out) *hr_out = hr;
          result = r ? utf8(r) : "";
          done = true;
          return S_OK;
        }).Get());
    EXPECT_EQ(hr, S_OK);
    // Not fatal: after a timeout the empty result goes back to the caller, and the message shows
    // the page's state.
    if (!stt::pump_until([&] { return done; }, 10000)) ADD_FAILURE() << js << " never answered; the page: " << real_state();
    return result;
  }

  // What the stand-in knows of the real page, for failure messages.
  std::string real_state() {
    // Opens its own control connection, since it is needed only when something has already failed.
    auto control = st::client::connect(GetCurrentProcessId(), 2000);
    if (!control) return "(no control channel)";
    return stt::call_pumping(*control, R"({"op":"state"})")["real"].dump();
  }

  std::wstring dir_;
  std::vector<completion> completions_;
  std::vector<message> messages_;
};

TEST_F(RealPage, DocumentStartScriptsSeeChromeWebviewBeforePageScripts) {
  bool added = false;
  std::string id;
  // Registration is asynchronous. The test waits for the handler before navigating, so that the
  // script is in place for the next document.
  h_.webview->AddScriptToExecuteOnDocumentCreated(
      L"window.__seen = typeof window.chrome.webview.postMessage + ',' + typeof window.chrome.webview.addEventListener;",
      stt::handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>(
          [&](HRESULT hr, LPCWSTR i) {
            EXPECT_EQ(hr, S_OK);
            id = i ? utf8(i) : "";
            added = true;
            return S_OK;
          })
          .Get());
  ASSERT_TRUE(stt::pump_until([&] { return added; }));
  EXPECT_FALSE(id.empty());
  // The page's script copies what the registered script left. Had the page run first, __pageSaw
  // would be undefined.
  std::string url = page(L"start.html", "<title>start</title><script>window.__pageSaw = window.__seen;</script>");
  completion c = navigate(url);
  EXPECT_TRUE(c.success);
  EXPECT_EQ(run("window.__pageSaw"), "\"function,function\"");
  // The binding behind postMessage is not on the page's global object.
  EXPECT_EQ(run("typeof window.__vorlixStandinPost"), "\"undefined\"");
  EXPECT_EQ(source(), url);

  // A removed script no longer runs in the next document.
  h_.webview->RemoveScriptToExecuteOnDocumentCreated(wide(id).c_str());
  navigate(page(L"after.html", "<title>after</title>"));
  // A new document has a new global object, so __seen could exist here only if the script had run
  // again.
  EXPECT_EQ(run("typeof window.__seen"), "\"undefined\"");
}

TEST_F(RealPage, PageMessagesArriveWithTheRealSourceAndFramesCannotSpeakForThePage) {
  // Three honest posts surround three attempts to speak from the frame or straight through the
  // binding. Each attempt has its own try, so one that throws does not keep 'done' from being
  // posted.
  std::string url = page(L"post.html",
                         "<title>post</title><iframe src='about:blank'></iframe><script>"
                         "chrome.webview.postMessage('hello');"
                         "chrome.webview.postMessage({a: [1, 'x']});"
                         "var w = document.querySelector('iframe').contentWindow;"
                         "try { w.chrome.webview.postMessage('from frame'); } catch (e) {}"
                         "try { w.__vorlixStandinPost('sfrom frame binding'); } catch (e) {}"
                         "try { window.__vorlixStandinPost('sforged'); } catch (e) {}"
                         "chrome.webview.postMessage('done');"
                         "</script>");
  navigate(url);
  ASSERT_TRUE(stt::pump_until([&] { return messages_.size() >= 3; }));
  // The wait above ends at three messages; this extra time lets a fourth arrive and break the
  // count.
  stt::pump_for(200);
  ASSERT_EQ(messages_.size(), 3u);
  EXPECT_EQ(messages_[0].text, "hello");
  EXPECT_EQ(messages_[0].json, "\"hello\"");
  EXPECT_EQ(messages_[0].text_hr, S_OK);
  EXPECT_EQ(messages_[1].json, "{\"a\":[1,\"x\"]}");
  // The object arrives as JSON but is not a string, so the string getter refuses it.
  EXPECT_EQ(messages_[1].text_hr, E_INVALIDARG);
  EXPECT_EQ(messages_[2].text, "done");
  for (const auto& m : messages_) EXPECT_EQ(m.source, url);
}

TEST_F(RealPage, HostMessagesReachThePageListener) {
  navigate(page(L"listen.html",
                "<title>listen</title><script>window.__got = [];"
                "chrome.webview.addEventListener('message', function (e) { window.__got.push(e.data); });</script>"));
  // Quotes, a closing script tag and U+2028 are characters that could end or break a script if the
  // text were pasted into one unescaped.
  EXPECT_EQ(h_.webview->PostWebMessageAsString(L"hi \"there\" </script>\x2028"), S_OK);
  EXPECT_EQ(h_.webview->PostWebMessageAsJson(L"{\"n\":[1,2],\"s\":\"\\u2028\"}"), S_OK);
  // Not a single JSON value, so it is refused; the list below must hold just the two messages
  // before it.
  EXPECT_EQ(h_.webview->PostWebMessageAsJson(L"1); alert(1); (2"), E_INVALIDARG);
  std::string got;
  // Messages reach the listener in their own time, so the length is polled. As a number, it comes
  // back without quotes.
  stt::pump_until([&] {
    got = run("window.__got.length");
    return got == "2";
  });
  // The text is encoded twice, by JSON.stringify in the page and again as the script's result,
  // hence the layers of backslashes. U+2028 arrives as its three UTF-8 bytes.
  EXPECT_EQ(run("JSON.stringify(window.__got)"),
            "\"[\\\"hi \\\\\\\"there\\\\\\\" </script>\xe2\x80\xa8\\\",{\\\"n\\\":[1,2],\\\"s\\\":\\\"\xe2\x80\xa8\\\"}]\"");
}

TEST_F(RealPage, ExecuteScriptResultsAreJsonAsTheRuntimeGivesThem) {
  navigate(page(L"exec.html", "<title>exec</title>"));
  // Values that JSON cannot express, and a script that throws, all give null, and the loop expects
  // S_OK for them too.
  struct row {
    const char* script;
    const char* result;
  } rows[] = {
      {"1 + 41", "42"},
      {"0.1 + 0.2", "0.30000000000000004"},
      {"'a' + \"b\\\"\"", "\"ab\\\"\""},
      {"({x: [1, 'y', null], z: {}})", "{\"x\":[1,\"y\",null],\"z\":{}}"},
      {"undefined", "null"},
      {"var declared = 3", "null"},
      {"throw new Error('boom')", "null"},
      {"(function () {})", "null"},
      {"NaN", "null"},
      {"document.title", "\"exec\""},
  };
  for (const auto& r : rows) {
    // Starts as a failure, so S_OK must have come from the completion handler.
    HRESULT hr = E_FAIL;
    EXPECT_EQ(run(r.script, &hr), r.result) << r.script;
    EXPECT_EQ(hr, S_OK) << r.script;
  }
  EXPECT_EQ(run("declared"), "3");  // global declarations stay, as in the runtime

  // Round trips, one at a time.
  std::vector<double> ms;
  // Each run waits for its answer before the next begins, so every sample is one full round trip,
  // with the wait's own pumping in it.
  for (int i = 0; i < 60; ++i) {
    double t0 = now_ms();
    run("1");
    ms.push_back(now_ms() - t0);
  }
  std::sort(ms.begin(), ms.end());
  // Printed for information; no limit is checked. With 60 sorted samples the median is entry 30
  // and the 90th percentile entry 54.
  std::printf("real mode: ExecuteScript round trip median %.2f ms, p90 %.2f ms (%zu runs)\n", ms[ms.size() / 2],
              ms[ms.size() * 9 / 10], ms.size());
}

TEST_F(RealPage, NavigationStartingCancelKeepsTheOldDocumentAndALaterNavigationGoes) {
  std::string a = page(L"a.html", "<title>A</title>A");
  std::string b = page(L"b.html", "<title>B</title>B");
  ASSERT_TRUE(navigate(a).success);
  // The handler holds this by reference, so the test switches between refusing and allowing
  // without registering again.
  bool refuse = true;
  std::vector<std::string> asked;
  EventRegistrationToken t{};
  h_.webview->add_NavigationStarting(
      stt::handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR u = nullptr;
            args->get_Uri(&u);
            asked.push_back(take(u));
            if (refuse) args->put_Cancel(TRUE);
            // A script run while the navigation is held waits for the decision.
            h_.webview->ExecuteScript(L"1", nullptr);
            return S_OK;
          })
          .Get(),
      &t);
  // A cancelled navigation still completes, so navigate does not time out; it returns the failure
  // with its status.
  completion c = navigate(b);
  EXPECT_FALSE(c.success);
  EXPECT_EQ(c.status, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
  // The handler was added after the first page had loaded, so this is the first navigation it saw.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], b);  // the launcher's own spelling of the URL
  // Both the document and the source must still be those of the first page.
  EXPECT_EQ(run("document.title"), "\"A\"");
  EXPECT_EQ(source(), a);

  // The host decided later (as a deferred answer does) and asks again.
  refuse = false;
  c = navigate(b);
  EXPECT_TRUE(c.success);
  EXPECT_EQ(run("document.title"), "\"B\"");
  EXPECT_EQ(source(), b);
  BOOL back = FALSE;
  h_.webview->get_CanGoBack(&back);
  EXPECT_TRUE(back);

  // A page's own navigation is asked about too, with a new id.
  refuse = true;
  // The script only begins the navigation, so its completion is waited for separately.
  std::size_t before = completions_.size();
  // The relative address resolves against the current file URL, whose folder also holds a.html.
  run("location.href = 'a.html'");
  ASSERT_TRUE(stt::pump_until([&] { return completions_.size() > before; }));
  EXPECT_EQ(asked.back(), a);
  EXPECT_FALSE(completions_.back().success);
  EXPECT_EQ(run("document.title"), "\"B\"");

  // A missing file fails with the browser's error.
  refuse = false;
  // c.html is written, but the suffix makes the URL name c.html.missing, which does not exist.
  c = navigate(page(L"c.html", "") + ".missing");
  EXPECT_FALSE(c.success);
  // The exact status is left open; it must only differ from the one a host's refusal gives.
  EXPECT_NE(c.status, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
}

TEST_F(RealPage, HistoryNavigationsAndStringsComplete) {
  std::string a = page(L"ha.html", "<title>HA</title>");
  std::string b = page(L"hb.html", "<title>HB</title>");
  ASSERT_TRUE(navigate(a).success);
  ASSERT_TRUE(navigate(b).success);
  // GoBack does not go through navigate, so the size is noted here to recognise its completion.
  std::size_t before = completions_.size();
  ASSERT_EQ(h_.webview->GoBack(), S_OK);
  ASSERT_TRUE(stt::pump_until([&] { return completions_.size() > before; }));
  EXPECT_TRUE(completions_.back().success);
  EXPECT_EQ(source(), a);
  EXPECT_EQ(run("document.title"), "\"HA\"");
  BOOL forward = FALSE;
  h_.webview->get_CanGoForward(&forward);
  EXPECT_TRUE(forward);
  // Taken again, or the completion of GoBack would already satisfy the wait for GoForward.
  before = completions_.size();
  ASSERT_EQ(h_.webview->GoForward(), S_OK);
  ASSERT_TRUE(stt::pump_until([&] { return completions_.size() > before; }));
  EXPECT_EQ(source(), b);

  // NavigateToString shows about:blank to the host, with the document's own title.
  before = completions_.size();
  ASSERT_EQ(h_.webview->NavigateToString(L"<title>From a string</title><p>\u00e9</p>"), S_OK);
  ASSERT_TRUE(stt::pump_until([&] { return completions_.size() > before; }));
  EXPECT_TRUE(completions_.back().success);
  EXPECT_EQ(source(), "about:blank");
  // Title and paragraph are read in one script; the accented letter comes back as its two UTF-8
  // bytes.
  EXPECT_EQ(run("document.title + document.querySelector('p').textContent"), "\"From a string\xc3\xa9\"");
  LPWSTR title = nullptr;
  h_.webview->get_DocumentTitle(&title);
  EXPECT_EQ(take(title), "From a string");
}

TEST_F(RealPage, FramesArePaintedIntoTheWindow) {
  // With no child given to start after, the search returns the parent's first child window of this
  // class.
  HWND page_window = FindWindowExW(parent_, nullptr, L"VorlixStandinPage", nullptr);
  ASSERT_NE(page_window, nullptr);
  double t0 = now_ms();
  ASSERT_TRUE(navigate(page(L"blue.html", "<title>blue</title><body style='margin:0;background:rgb(0,128,255)'>")).success);
  double committed = now_ms();
  // Declared outside the lambda so that a failure message can show the last colour read.
  COLORREF seen = CLR_INVALID;
  auto blue = [&] {
    // Makes a pending repaint happen now, so that GetPixel reads what the window would show.
    UpdateWindow(page_window);
    HDC dc = GetDC(page_window);
    seen = GetPixel(dc, 200, 150);
    ReleaseDC(page_window, dc);
    // The page's colour is (0, 128, 255). The limits leave some room around it, such as 105 to 151
    // for green, and CLR_INVALID means no pixel was read.
    return seen != CLR_INVALID && GetRValue(seen) < 24 && GetGValue(seen) > 104 && GetGValue(seen) < 152 &&
           GetBValue(seen) > 230;
  };
  EXPECT_TRUE(stt::pump_until(blue, 10000)) << std::hex << seen;
  std::printf("real mode: first blue pixel %.1f ms after the navigation started (%.1f ms after it completed)\n",
              now_ms() - t0, now_ms() - committed);
  // A repaint uses the last frame at once.
  InvalidateRect(page_window, nullptr, TRUE);
  // Called once without pumping, so no newer frame is waited for.
  EXPECT_TRUE(blue());

  // A second web view of the same environment paints beside it, and the first goes on.
  double made = now_ms();
  stt::hosted second = stt::open_webview(parent_, h_.env.Get());
  ASSERT_TRUE(second.webview);
  std::printf("real mode: a web view with its page made in %.1f ms\n", now_ms() - made);
  // Placed from x = 400, 200 by 200 in size. The point (100, 100) read below is its centre,
  // counted from its own window's corner.
  second.controller->put_Bounds(RECT{400, 0, 600, 200});
  second.controller->put_IsVisible(TRUE);
  // The title changes every 30 ms, so the second page stays busy while the first is checked again.
  std::wstring red_page = wide(page(L"red.html", "<title>red</title><body style='margin:0;background:rgb(255,0,0)'>"
                                                 "<script>var n = 0; setInterval(function () {"
                                                 " document.title = 'red ' + n++; }, 30);</script>"));
  second.webview->Navigate(red_page.c_str());
  // The search goes on after the first page's window and so finds the second one.
  HWND second_window = FindWindowExW(parent_, page_window, L"VorlixStandinPage", nullptr);
  ASSERT_NE(second_window, nullptr);
  auto red = [&] {
    UpdateWindow(second_window);
    HDC dc = GetDC(second_window);
    COLORREF c = GetPixel(dc, 100, 100);
    ReleaseDC(second_window, dc);
    return c != CLR_INVALID && GetRValue(c) > 230 && GetGValue(c) < 24 && GetBValue(c) < 24;
  };
  EXPECT_TRUE(stt::pump_until(red, 10000));
  // The first page still renders: a change made now shows up.
  run("document.body.style.background = 'rgb(0,160,0)'");
  // The colour is now (0, 160, 0), so the old blue fails on both the green and the blue limits.
  auto green = [&] {
    UpdateWindow(page_window);
    HDC dc = GetDC(page_window);
    COLORREF c = GetPixel(dc, 200, 150);
    ReleaseDC(page_window, dc);
    return c != CLR_INVALID && GetRValue(c) < 24 && GetGValue(c) > 136 && GetGValue(c) < 184 && GetBValue(c) < 24;
  };
  EXPECT_TRUE(stt::pump_until(green, 10000));
  // TearDown is only known to this fixture through close_host, so the extra web view is closed by
  // the test that made it.
  second.controller->Close();
}

TEST_F(RealPage, MouseAndKeysInTheWindowReachThePage) {
  navigate(page(L"input.html", "<title>input</title><body style='margin:0'><input id=i style='width:200px'>"
                               "<script>document.addEventListener('click', function (e) {"
                               " window.__click = e.clientX + ',' + e.clientY + ':' + e.button; });</script>"));
  HWND page_window = FindWindowExW(parent_, nullptr, L"VorlixStandinPage", nullptr);
  ASSERT_NE(page_window, nullptr);
  // The point is in the page window's client coordinates. With no body margin, (50, 8) falls
  // inside the 200-pixel-wide field at the top left.
  SendMessageW(page_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 8));
  SendMessageW(page_window, WM_LBUTTONUP, 0, MAKELPARAM(50, 8));
  // Input goes through the browser, scripts straight to the page: wait for the click.
  std::string click;
  stt::pump_until([&] {
    // __click is undefined until the listener has run, and undefined comes back as null.
    click = run("window.__click");
    return click != "null";
  });
  // x and y as sent, then button 0, the left one.
  EXPECT_EQ(click, "\"50,8:0\"");
  EXPECT_EQ(run("document.activeElement.id"), "\"i\"");  // the click focused the field
  for (wchar_t c : std::wstring(L"hey")) SendMessageW(page_window, WM_CHAR, c, 1);
  // Sent as key messages without a WM_CHAR: "hey" loses its last letter and becomes "he".
  SendMessageW(page_window, WM_KEYDOWN, VK_BACK, 1);
  SendMessageW(page_window, WM_KEYUP, VK_BACK, 1);
  std::string value;
  stt::pump_until([&] {
    value = run("document.getElementById('i').value");
    return value == "\"he\"";
  });
  EXPECT_EQ(value, "\"he\"");
}

TEST_F(RealPage, EditingShortcutsWithCtrlReachThePage) {
  navigate(page(L"keys.html", "<title>keys</title><body style='margin:0'><input id=i value='hello'>"
                              "<script>document.getElementById('i').focus();</script>"));
  HWND page_window = FindWindowExW(parent_, nullptr, L"VorlixStandinPage", nullptr);
  ASSERT_NE(page_window, nullptr);
  ASSERT_EQ(run("document.activeElement.id"), "\"i\"");
  // Puts an empty selection at the end, so a later 0-5 can only come from the shortcut.
  run("document.getElementById('i').setSelectionRange(5, 5)");
  // Ctrl held as the keyboard state of this thread says, as a user's key press leaves it.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  auto ctrl = [&](bool down) {
    // The high bit of a key's entry means held down. Messages sent directly do not change the
    // keyboard state, so it has to be set by hand.
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  };
  ctrl(true);
  SendMessageW(page_window, WM_KEYDOWN, 'A', 1);
  SendMessageW(page_window, WM_CHAR, 0x01, 1);  // what TranslateMessage makes of Ctrl+A
  SendMessageW(page_window, WM_KEYUP, 'A', 1);
  // Ctrl is released before the letter below, which would otherwise be sent with Ctrl held.
  ctrl(false);
  std::string selection;
  stt::pump_until([&] {
    // Start and end of the selection; 0-5 covers the five letters of hello.
    selection = run("var e = document.getElementById('i'); e.selectionStart + '-' + e.selectionEnd");
    return selection == "\"0-5\"";
  });
  EXPECT_EQ(selection, "\"0-5\"") << "Ctrl+A did not select the field";
  // The selection is all of it: typing replaces the whole value.
  SendMessageW(page_window, WM_CHAR, L'x', 1);
  std::string value;
  stt::pump_until([&] {
    value = run("document.getElementById('i').value");
    return value == "\"x\"";
  });
  EXPECT_EQ(value, "\"x\"");
}

TEST_F(RealPage, TheWindowsSizeIsThePagesViewport) {
  navigate(page(L"size.html", "<title>size</title>"));
  h_.controller->put_Bounds(RECT{0, 0, 500, 320});
  // Read once, without polling: the new size must be in force for the next script. A 500 by 320
  // rectangle gives the same numbers in the page.
  EXPECT_EQ(run("innerWidth + 'x' + innerHeight"), "\"500x320\"");
  h_.controller->put_Bounds(RECT{0, 0, 320, 200});
  // Going smaller as well shows that the viewport follows in both directions from one call to the
  // next.
  EXPECT_EQ(run("innerWidth + 'x' + innerHeight"), "\"320x200\"");
}

TEST_F(RealPage, ScriptDialogsAreAnsweredByTheHostOrTheRuntimesOwnDialog) {
  navigate(page(L"dialog.html", "<title>dialog</title>"));
  // The runtime's own dialog, closed as a user would.
  EXPECT_EQ(run("confirm('sure?')"), "false");
  // The value after alert shows that the script went on once the dialog was closed.
  EXPECT_EQ(run("alert('hi'); 'after'"), "\"after\"");

  ComPtr<ICoreWebView2Settings> settings;
  h_.webview->get_Settings(&settings);
  // With the default dialogs off, dialogs are raised as ScriptDialogOpening events for the host to
  // answer.
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  std::vector<std::string> seen;
  // These keep the event's arguments and deferral beyond the handler, so the test can answer
  // later.
  ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> held;
  ComPtr<ICoreWebView2Deferral> deferral;
  EventRegistrationToken t{};
  h_.webview->add_ScriptDialogOpening(
      stt::handler<ICoreWebView2ScriptDialogOpeningEventHandler, ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* a) {
            COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
            a->get_Kind(&kind);
            LPWSTR m = nullptr, d = nullptr;
            a->get_Message(&m);
            a->get_DefaultText(&d);
            // Written as kind, message and default text: a prompt, kind 2, gives "2:name?:def".
            seen.push_back(std::to_string(kind) + ":" + take(m) + ":" + take(d));
            if (kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT) {
              // The quotes in the answer check that it reaches the page as text and comes back
              // escaped.
              a->put_ResultText(L"typed \"text\"");
              a->Accept();
            } else {
              // Returning without a decision is possible because the deferral is taken; the dialog
              // stays open until Complete.
              held = a;
              a->GetDeferral(&deferral);
            }
            return S_OK;
          })
          .Get(),
      &t);
  EXPECT_EQ(run("prompt('name?', 'def')"), "\"typed \\\"text\\\"\"");
  // A deferred answer: the page waits, and so does a script run meanwhile.
  bool confirmed = false, later = false;
  std::string confirm_result, later_result;
  // Called directly instead of through run, which would wait for an answer that cannot come before
  // the dialog is decided.
  h_.webview->ExecuteScript(L"confirm('go on?')",
                            stt::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR r) {
                              confirm_result = utf8(r);
                              confirmed = true;
                              return S_OK;
                            }).Get());
  ASSERT_TRUE(stt::pump_until([&] { return deferral != nullptr; }));
  // Sent while the dialog is open, so its result must not arrive before the dialog is answered.
  h_.webview->ExecuteScript(L"'later'", stt::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(
                                            [&](HRESULT, LPCWSTR r) {
                                              later_result = utf8(r);
                                              later = true;
                                              return S_OK;
                                            })
                                            .Get());
  // Gives either script time to finish too early before both flags are checked.
  stt::pump_for(300);
  EXPECT_FALSE(confirmed);
  EXPECT_FALSE(later);
  // The decision has to be made before Complete, which ends the event with whatever has been set
  // by then.
  held->Accept();
  deferral->Complete();
  ASSERT_TRUE(stt::pump_until([&] { return confirmed && later; }));
  EXPECT_EQ(confirm_result, "true");
  EXPECT_EQ(later_result, "\"later\"");
  // The earlier confirm and alert ran before the handler was added, so only two dialogs are
  // listed.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "2:name?:def");
  EXPECT_EQ(seen[1], "1:go on?:");
}

TEST_F(RealPage, PrintToPdfWritesTheBrowsersPdf) {
  navigate(page(L"print.html", "<title>print</title><h1>Printed page</h1>"));
  std::wstring path = dir_ + L"\\out.pdf";
  bool done = false;
  HRESULT hr = E_FAIL;
  BOOL ok = FALSE;
  ComPtr<ICoreWebView2_7> v7;
  // PrintToPdf belongs to this later interface, which is asked for from the same web view.
  ASSERT_EQ(h_.webview.As(&v7), S_OK);
  ASSERT_EQ(v7->PrintToPdf(path.c_str(), nullptr,
                           stt::handler<ICoreWebView2PrintToPdfCompletedHandler, HRESULT, BOOL>([&](HRESULT h, BOOL b) {
                             hr = h;
                             ok = b;
                             done = true;
                             return S_OK;
                           }).Get()),
            S_OK);
  ASSERT_TRUE(stt::pump_until([&] { return done; }, 15000));
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(ok);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // One byte more than is read, and zeroed, so the four bytes end as a string.
  char head[5] = {};
  DWORD n = 0;
  ReadFile(f, head, 4, &n, nullptr);
  LARGE_INTEGER size{};
  GetFileSizeEx(f, &size);
  CloseHandle(f);
  EXPECT_STREQ(head, "%PDF");
  EXPECT_GT(size.QuadPart, 1000);  // the browser's document, not the placeholder's few bytes
}

TEST_F(RealPage, CookiesLiveInTheEnvironmentsBrowserContext) {
  ComPtr<ICoreWebView2_2> v2;
  h_.webview.As(&v2);
  ComPtr<ICoreWebView2CookieManager> cookies;
  ASSERT_EQ(v2->get_CookieManager(&cookies), S_OK);
  // Waits for the cookies that apply to a URL and returns them as "name=value". An error gives an
  // empty list, the same as no cookies.
  auto list = [&](ICoreWebView2CookieManager* m, const wchar_t* url) {
    std::vector<std::string> names;
    bool done = false;
    m->GetCookies(url, stt::handler<ICoreWebView2GetCookiesCompletedHandler, HRESULT, ICoreWebView2CookieList*>(
                           [&](HRESULT hr, ICoreWebView2CookieList* l) {
                             UINT32 count = 0;
                             if (SUCCEEDED(hr) && l) l->get_Count(&count);
                             for (UINT32 i = 0; i < count; ++i) {
                               ComPtr<ICoreWebView2Cookie> c;
                               l->GetValueAtIndex(i, &c);
                               // Both pointers are set anew for each cookie, because take frees
                               // what they held.
                               LPWSTR name = nullptr, value = nullptr;
                               c->get_Name(&name);
                               c->get_Value(&value);
                               names.push_back(take(name) + "=" + take(value));
                             }
                             done = true;
                             return S_OK;
                           })
                           .Get());
    EXPECT_TRUE(stt::pump_until([&] { return done; }));
    return names;
  };
  ComPtr<ICoreWebView2Cookie> c;
  // The cookie belongs to example.test, so it is listed for a page there and not for other.test.
  ASSERT_EQ(cookies->CreateCookie(L"flavour", L"oat", L"example.test", L"/", &c), S_OK);
  ASSERT_EQ(cookies->AddOrUpdateCookie(c.Get()), S_OK);
  EXPECT_EQ(list(cookies.Get(), L"https://example.test/page"), std::vector<std::string>{"flavour=oat"});
  EXPECT_TRUE(list(cookies.Get(), L"https://other.test/").empty());

  // Another user data folder is another browser context.
  ComPtr<ICoreWebView2Environment> other_env;
  bool made = false;
  stt::standin_create()(nullptr, L"C:\\vorlix-real-other-profile", nullptr,
                        stt::handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                     ICoreWebView2Environment*>([&](HRESULT, ICoreWebView2Environment* e) {
                          // The ComPtr takes its own reference, so the environment stays alive
                          // after the handler returns.
                          other_env = e;
                          made = true;
                          return S_OK;
                        }).Get());
  ASSERT_TRUE(stt::pump_until([&] { return made; }));
  stt::hosted other = stt::open_webview(parent_, other_env.Get());
  ASSERT_TRUE(other.webview);
  ComPtr<ICoreWebView2_2> o2;
  other.webview.As(&o2);
  ComPtr<ICoreWebView2CookieManager> other_cookies;
  o2->get_CookieManager(&other_cookies);
  // The same URL still has a cookie in the first environment, so an empty list here shows that the
  // two are kept apart.
  EXPECT_TRUE(list(other_cookies.Get(), L"https://example.test/page").empty());
  other.controller->Close();

  // Deletes by name and URL; the check after it also shows that the deletion is in effect for the
  // next listing.
  cookies->DeleteCookies(L"flavour", L"https://example.test/page");
  EXPECT_TRUE(list(cookies.Get(), L"https://example.test/page").empty());
}

TEST_F(RealPage, DownloadsStartAsTheHostDecidesAndEndAtTheResultPath) {
  navigate(page(L"download.html", "<title>download</title>"
                                  "<a id=d download='x.txt' href='data:application/octet-stream;base64,aGVsbG8='>x</a>"));
  ComPtr<ICoreWebView2_4> v4;
  ASSERT_EQ(h_.webview.As(&v4), S_OK);
  // The place chosen by the host, unlike the path the event proposes.
  std::wstring target = dir_ + L"\\saved.txt";
  bool refuse = false;
  std::vector<std::string> proposed;
  std::vector<COREWEBVIEW2_DOWNLOAD_STATE> states;
  // Keeps the operations alive after the handler, so state changes can arrive and the byte count
  // can be read.
  std::vector<ComPtr<ICoreWebView2DownloadOperation>> ops;
  EventRegistrationToken t{};
  v4->add_DownloadStarting(
      stt::handler<ICoreWebView2DownloadStartingEventHandler, ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* a) {
            LPWSTR p = nullptr;
            a->get_ResultFilePath(&p);
            proposed.push_back(take(p));
            // A refused download is listed in proposed but gets no state handler, so ops and
            // states do not grow.
            if (refuse) {
              a->put_Cancel(TRUE);
              return S_OK;
            }
            a->put_ResultFilePath(target.c_str());
            ComPtr<ICoreWebView2DownloadOperation> op;
            a->get_DownloadOperation(&op);
            EventRegistrationToken st{};
            // Registered before the handler returns, so that a quick download cannot finish
            // unobserved.
            op->add_StateChanged(stt::handler<ICoreWebView2StateChangedEventHandler, ICoreWebView2DownloadOperation*, IUnknown*>(
                                     [&](ICoreWebView2DownloadOperation* o, IUnknown*) {
                                       COREWEBVIEW2_DOWNLOAD_STATE s{};
                                       o->get_State(&s);
                                       states.push_back(s);
                                       return S_OK;
                                     })
                                     .Get(),
                                 &st);
            ops.push_back(op);
            return S_OK;
          })
          .Get(),
      &t);
  run("document.getElementById('d').click()");
  ASSERT_TRUE(stt::pump_until([&] { return !states.empty(); }, 10000));
  EXPECT_EQ(states.back(), COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);
  ASSERT_EQ(proposed.size(), 1u);
  // The proposed path ends in the Downloads folder and the name from the link's download
  // attribute.
  EXPECT_NE(proposed[0].find("\\Downloads\\x.txt"), std::string::npos) << proposed[0];
  HANDLE f = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // Zeroed and read one byte short, so whatever was read ends as a string.
  char body[16] = {};
  DWORD n = 0;
  ReadFile(f, body, sizeof body - 1, &n, nullptr);
  CloseHandle(f);
  EXPECT_STREQ(body, "hello");
  INT64 bytes = 0;
  ops[0]->get_BytesReceived(&bytes);
  // The byte count must match the five letters found in the file.
  EXPECT_EQ(bytes, 5);

  // A cancelled download leaves nothing at its path.
  refuse = true;
  // The first download left its file here, which would otherwise be taken for the second one's.
  DeleteFileW(target.c_str());
  run("document.getElementById('d').click()");
  // A cancelled download gives no state change to wait for, so the second request itself is
  // awaited, then some time for a stray file to appear.
  ASSERT_TRUE(stt::pump_until([&] { return proposed.size() == 2; }, 10000));
  stt::pump_for(500);
  EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(states.size(), 1u);
}

TEST_F(RealPage, NewWindowRequestsHandTheirPopupToTheGivenWebViewOrCloseIt) {
  std::string opener = page(L"opener.html", "<title>opener</title>");
  page(L"pop.html", "<title>pop</title><script>window.__hadOpener = !!window.opener;</script>");
  navigate(opener);
  std::vector<std::string> uris;
  std::vector<UINT32> widths;
  ComPtr<ICoreWebView2NewWindowRequestedEventArgs> pending;
  ComPtr<ICoreWebView2Deferral> deferral;
  // Selects what the handler does: keep the request for a later answer, or mark it handled with no
  // web view.
  bool handle = false;
  EventRegistrationToken t{};
  h_.webview->add_NewWindowRequested(
      stt::handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* a) {
            LPWSTR u = nullptr;
            a->get_Uri(&u);
            uris.push_back(take(u));
            ComPtr<ICoreWebView2WindowFeatures> f;
            a->get_WindowFeatures(&f);
            UINT32 w = 0;
            // The width stays 0 when no window features are given.
            if (f) f->get_Width(&w);
            widths.push_back(w);
            if (handle) {
              a->put_Handled(TRUE);
              return S_OK;
            }
            // Arguments and deferral are kept because the web view for the popup is made after the
            // handler has returned.
            pending = a;
            a->GetDeferral(&deferral);
            return S_OK;
          })
          .Get(),
      &t);
  // The final 1 makes the script's result a plain number instead of the window object that open
  // returns.
  run("window.__w = window.open('pop.html', 'nm', 'width=300,height=200'); 1");
  ASSERT_TRUE(stt::pump_until([&] { return deferral != nullptr; }));
  // The relative address resolves beside the opener: everything up to the last slash, then
  // pop.html.
  EXPECT_EQ(uris[0], opener.substr(0, opener.rfind('/') + 1) + "pop.html");
  EXPECT_EQ(widths[0], 300u);

  // The host makes a web view for it, as the launcher's popup windows do, and hands it over.
  stt::hosted popup = stt::open_webview(parent_, h_.env.Get());
  ASSERT_TRUE(popup.webview);
  popup.controller->put_Bounds(RECT{0, 0, 300, 200});
  bool loaded = false;
  EventRegistrationToken pt{};
  // Registered before the popup is handed over, so that its load cannot be missed.
  popup.webview->add_NavigationCompleted(
      stt::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
            loaded = true;
            return S_OK;
          })
          .Get(),
      &pt);
  // The web view has to be set before Complete, which lets the request go ahead with what it
  // holds.
  pending->put_NewWindow(popup.webview.Get());
  deferral->Complete();
  ASSERT_TRUE(stt::pump_until([&] { return loaded; }, 10000));
  bool done = false;
  std::string seen;
  // run works on the first web view, so the popup's script is sent to its own.
  popup.webview->ExecuteScript(L"document.title + ':' + window.__hadOpener + ':' + innerWidth",
                               stt::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>(
                                   [&](HRESULT, LPCWSTR r) {
                                     seen = utf8(r);
                                     done = true;
                                     return S_OK;
                                   })
                                   .Get());
  ASSERT_TRUE(stt::pump_until([&] { return done; }));
  // The title shows which page loaded, true that the link to the opener survived, and 300 that the
  // page took the width set by put_Bounds.
  EXPECT_EQ(seen, "\"pop:true:300\"");
  // The opener still holds the very window the popup's page is in.
  EXPECT_EQ(run("window.__w.closed"), "false");
  popup.controller->Close();

  // Handled without a web view: the popup goes.
  handle = true;
  run("window.__w2 = window.open('pop.html'); 1");
  ASSERT_TRUE(stt::pump_until([&] { return uris.size() == 2; }));
  std::string closed;
  // Closing the popup is not immediate for the opener, so its view of the window is polled.
  stt::pump_until([&] {
    closed = run("window.__w2.closed");
    return closed == "true";
  });
  EXPECT_EQ(closed, "true");
}

TEST_F(RealPage, ARendererThatDiesIsAProcessFailure) {
  navigate(page(L"crash.html", "<title>crash</title>"));
  // Made before the crash, so that the event finds a listener.
  stt::process_failures failures(h_.webview.Get());
  const auto& kinds = failures.kinds;
  const auto& reasons = failures.reasons;
  // The page's target, from the state record; crashed from a connection of the test's own.
  auto control = st::client::connect(GetCurrentProcessId());
  ASSERT_TRUE(control.has_value());
  st::json::value state = stt::call_pumping(*control, R"({"op":"state"})");
  // The record names the browser's target for this page, which tells the new connection what to
  // attach to.
  std::string target = state["real"]["target"].str();
  ASSERT_FALSE(target.empty()) << state.dump();
  std::unique_ptr<vorlix::cdp::connection> cdp = vorlix::cdp::connection::open(env("VORLIX_CHROMIUM_DEVTOOLS"));
  ASSERT_TRUE(cdp);
  vorlix::cdp::json attach = vorlix::cdp::json::make_object(), result;
  attach.set("targetId", vorlix::cdp::json::from_string(target));
  // With flatten, commands for the page travel on this same connection and are told apart by the
  // session id that the attach returns.
  attach.set("flatten", vorlix::cdp::json::from_bool(true));
  ASSERT_TRUE(cdp->call("Target.attachToTarget", attach, "", &result));
  // Sent without waiting for a reply, since a page that has crashed may not give one.
  cdp->send("Page.crash", vorlix::cdp::json::make_object(), result["sessionId"].str());
  ASSERT_TRUE(stt::pump_until([&] { return !kinds.empty(); }, 10000));
  EXPECT_EQ(kinds[0], COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  EXPECT_EQ(reasons[0], COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED);
  // A new navigation brings the page back.
  EXPECT_TRUE(navigate(page(L"again.html", "<title>again</title>")).success);
  // The title proves that scripts run again in the new document, beyond the navigation's success.
  EXPECT_EQ(run("document.title"), "\"again\"");
}

}  // namespace
