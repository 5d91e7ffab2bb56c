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

#include "standin_client.h"
#include "standin_testing.h"

using Microsoft::WRL::ComPtr;
namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string take(LPWSTR s) {
  std::string out = s ? utf8(s) : std::string();
  CoTaskMemFree(s);
  return out;
}

double now_ms() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

struct message {
  std::string source, json, text;
  HRESULT text_hr = E_FAIL;
};

struct completion {
  UINT64 id = 0;
  bool success = false;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
};

class RealPage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string endpoint = env("VORLIX_CHROMIUM_DEVTOOLS");
    if (endpoint.empty()) {
      if (env("VORLIX_REQUIRE_CHROMIUM") == "1") FAIL() << "VORLIX_CHROMIUM_DEVTOOLS is not set";
      GTEST_SKIP() << "no browser: VORLIX_CHROMIUM_DEVTOOLS is not set";
    }
    SetEnvironmentVariableA("VORLIX_STANDIN_BROWSER", endpoint.c_str());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RealPageTestHost";
    RegisterClassW(&wc);
    parent_ = CreateWindowExW(0, wc.lpszClassName, L"real page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 700, 500,
                              nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(parent_, nullptr);
    h_ = stt::open_webview(parent_);
    ASSERT_TRUE(h_.webview) << "no web view (is the browser at " << endpoint << "?)";
    h_.controller->put_Bounds(RECT{0, 0, 400, 300});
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
              s = nullptr;
              a->get_WebMessageAsJson(&s);
              m.json = take(s);
              s = nullptr;
              m.text_hr = a->TryGetWebMessageAsString(&s);
              m.text = take(s);
              messages_.push_back(m);
              return S_OK;
            })
            .Get(),
        &t);
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    dir_ = std::wstring(tmp) + L"vorlix-real-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64());
    CreateDirectoryW(dir_.c_str(), nullptr);
  }

  void TearDown() override {
    if (h_.controller) h_.controller->Close();
    h_ = {};
    if (parent_) DestroyWindow(parent_);
    SetEnvironmentVariableA("VORLIX_STANDIN_BROWSER", nullptr);
  }

  // Writes a page into the test's folder; returns its file URL as the launcher gives it.
  std::string page(const std::wstring& name, const std::string& html) {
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
    return completions_.size() > before ? completions_.back() : completion{};
  }

  std::string run(const std::string& js, HRESULT* hr_out = nullptr) {
    bool done = false;
    std::string result;
    HRESULT hr = h_.webview->ExecuteScript(
        wide(js).c_str(),
        stt::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>([&](HRESULT hr, LPCWSTR r) {
          if (hr_out) *hr_out = hr;
          result = r ? utf8(r) : "";
          done = true;
          return S_OK;
        }).Get());
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(stt::pump_until([&] { return done; }, 10000)) << js;
    return result;
  }

  std::string source() {
    LPWSTR s = nullptr;
    h_.webview->get_Source(&s);
    return take(s);
  }

  HWND parent_ = nullptr;
  stt::hosted h_;
  std::wstring dir_;
  std::vector<completion> completions_;
  std::vector<message> messages_;
};

TEST_F(RealPage, DocumentStartScriptsSeeChromeWebviewBeforePageScripts) {
  bool added = false;
  std::string id;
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
  EXPECT_EQ(run("typeof window.__seen"), "\"undefined\"");
}

TEST_F(RealPage, PageMessagesArriveWithTheRealSourceAndFramesCannotSpeakForThePage) {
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
  stt::pump_for(200);
  ASSERT_EQ(messages_.size(), 3u);
  EXPECT_EQ(messages_[0].text, "hello");
  EXPECT_EQ(messages_[0].json, "\"hello\"");
  EXPECT_EQ(messages_[0].text_hr, S_OK);
  EXPECT_EQ(messages_[1].json, "{\"a\":[1,\"x\"]}");
  EXPECT_EQ(messages_[1].text_hr, E_INVALIDARG);
  EXPECT_EQ(messages_[2].text, "done");
  for (const auto& m : messages_) EXPECT_EQ(m.source, url);
}

TEST_F(RealPage, HostMessagesReachThePageListener) {
  navigate(page(L"listen.html",
                "<title>listen</title><script>window.__got = [];"
                "chrome.webview.addEventListener('message', function (e) { window.__got.push(e.data); });</script>"));
  EXPECT_EQ(h_.webview->PostWebMessageAsString(L"hi \"there\" </script>\x2028"), S_OK);
  EXPECT_EQ(h_.webview->PostWebMessageAsJson(L"{\"n\":[1,2],\"s\":\"\\u2028\"}"), S_OK);
  EXPECT_EQ(h_.webview->PostWebMessageAsJson(L"1); alert(1); (2"), E_INVALIDARG);
  std::string got;
  stt::pump_until([&] {
    got = run("window.__got.length");
    return got == "2";
  });
  EXPECT_EQ(run("JSON.stringify(window.__got)"),
            "\"[\\\"hi \\\\\\\"there\\\\\\\" </script>\xe2\x80\xa8\\\",{\\\"n\\\":[1,2],\\\"s\\\":\\\"\xe2\x80\xa8\\\"}]\"");
}

TEST_F(RealPage, ExecuteScriptResultsAreJsonAsTheRuntimeGivesThem) {
  navigate(page(L"exec.html", "<title>exec</title>"));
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
    HRESULT hr = E_FAIL;
    EXPECT_EQ(run(r.script, &hr), r.result) << r.script;
    EXPECT_EQ(hr, S_OK) << r.script;
  }
  EXPECT_EQ(run("declared"), "3");  // global declarations stay, as in the runtime

  // Round trips, one at a time.
  std::vector<double> ms;
  for (int i = 0; i < 60; ++i) {
    double t0 = now_ms();
    run("1");
    ms.push_back(now_ms() - t0);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("real mode: ExecuteScript round trip median %.2f ms, p90 %.2f ms (%zu runs)\n", ms[ms.size() / 2],
              ms[ms.size() * 9 / 10], ms.size());
}

TEST_F(RealPage, NavigationStartingCancelKeepsTheOldDocumentAndALaterNavigationGoes) {
  std::string a = page(L"a.html", "<title>A</title>A");
  std::string b = page(L"b.html", "<title>B</title>B");
  ASSERT_TRUE(navigate(a).success);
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
  completion c = navigate(b);
  EXPECT_FALSE(c.success);
  EXPECT_EQ(c.status, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], b);  // the launcher's own spelling of the URL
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
  std::size_t before = completions_.size();
  run("location.href = 'a.html'");
  ASSERT_TRUE(stt::pump_until([&] { return completions_.size() > before; }));
  EXPECT_EQ(asked.back(), a);
  EXPECT_FALSE(completions_.back().success);
  EXPECT_EQ(run("document.title"), "\"B\"");

  // A missing file fails with the browser's error.
  refuse = false;
  c = navigate(page(L"c.html", "") + ".missing");
  EXPECT_FALSE(c.success);
  EXPECT_NE(c.status, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
}

TEST_F(RealPage, FramesArePaintedIntoTheWindow) {
  HWND page_window = FindWindowExW(parent_, nullptr, L"VorlixStandinPage", nullptr);
  ASSERT_NE(page_window, nullptr);
  double t0 = now_ms();
  ASSERT_TRUE(navigate(page(L"blue.html", "<title>blue</title><body style='margin:0;background:rgb(0,128,255)'>")).success);
  double committed = now_ms();
  COLORREF seen = CLR_INVALID;
  auto blue = [&] {
    UpdateWindow(page_window);
    HDC dc = GetDC(page_window);
    seen = GetPixel(dc, 200, 150);
    ReleaseDC(page_window, dc);
    return seen != CLR_INVALID && GetRValue(seen) < 24 && GetGValue(seen) > 104 && GetGValue(seen) < 152 &&
           GetBValue(seen) > 230;
  };
  EXPECT_TRUE(stt::pump_until(blue, 10000)) << std::hex << seen;
  std::printf("real mode: first blue pixel %.1f ms after the navigation started (%.1f ms after it completed)\n",
              now_ms() - t0, now_ms() - committed);
  // A repaint uses the last frame at once.
  InvalidateRect(page_window, nullptr, TRUE);
  EXPECT_TRUE(blue());
}

TEST_F(RealPage, TheWindowsSizeIsThePagesViewport) {
  navigate(page(L"size.html", "<title>size</title>"));
  h_.controller->put_Bounds(RECT{0, 0, 500, 320});
  EXPECT_EQ(run("innerWidth + 'x' + innerHeight"), "\"500x320\"");
  h_.controller->put_Bounds(RECT{0, 0, 320, 200});
  EXPECT_EQ(run("innerWidth + 'x' + innerHeight"), "\"320x200\"");
}

}  // namespace
