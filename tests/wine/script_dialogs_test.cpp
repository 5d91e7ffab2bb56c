// The page's own script dialogs: the handler registered on a stand-in web view shows the
// launcher's message boxes and prompt; this test reads and presses them from a second
// thread, and the stand-in reports whether the dialog was accepted and with what text.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "dialog_windows.h"
#include "host_window.h"
#include "peer/peer.h"
#include "services/dialogs/dialogs_win.h"
#include "standin_client.h"
#include "standin_testing.h"

namespace vorlix::testing {
namespace {

namespace st = vorlix::standin;
namespace stt = vorlix::standin::testing;
using Microsoft::WRL::ComPtr;

HWND test_window() { return vorlix::testing::hidden_host_window(L"ScriptDialogsHost"); }

// A window whose procedure runs `on_ui_call` when another thread posts it ui_call: work
// for this thread while a modal dialog turns its loop.
constexpr UINT ui_call = WM_APP + 0x42;
std::function<void()> on_ui_call;

HWND ui_call_window() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == ui_call) {
      if (on_ui_call) on_ui_call();
      return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
  };
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ScriptDialogsUiCall";
  RegisterClassW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

// Serves both as what the second thread read and as what a case expects. edit stays empty for a
// dialog without an input field.
struct seen_dialog {
  std::wstring caption, text, edit;
};

struct dialog_case {
  const char* name;
  const char* request;  // fields of the scriptDialog request
  int button;           // pressed by this test
  const wchar_t* typed; // put into the prompt's field first, when not null
  seen_dialog expect;
  bool accepted;
  const char* result_text;  // checked when not null
};

TEST(ScriptDialogs, EachKindShowsItsDialogAndAnswersThePage) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND window = test_window();
  ASSERT_NE(window, nullptr);
  stt::hosted h = stt::open_webview(window);
  ASSERT_TRUE(h.webview);
  ComPtr<ICoreWebView2Settings> settings;
  ASSERT_EQ(h.webview->get_Settings(&settings), S_OK);
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  services::dialogs::attach_script_dialogs({"main", window, h.controller.Get(), h.webview.Get()});
  auto client = st::client::connect(GetCurrentProcessId(), 5000);
  ASSERT_TRUE(client.has_value());

  const dialog_case cases[] = {
      {"alert", R"("kind":"alert","message":"Hi","url":"https://example.com:8443/p")", IDOK, nullptr,
       {L"example.com:8443", L"Hi", L""}, true, nullptr},
      {"confirm cancelled", R"("kind":"confirm","message":"Sure?","url":"https://example.com:443/")", IDCANCEL,
       nullptr, {L"example.com", L"Sure?", L""}, false, nullptr},
      {"confirm on a file page", R"("kind":"confirm","message":"Sure?","url":"file:///C:/app/index.html")", IDOK,
       nullptr, {L"vorlix", L"Sure?", L""}, true, nullptr},
      {"prompt", R"("kind":"prompt","message":"Name?","defaultText":"x","url":"http://localhost:8080/")", IDOK,
       L"typed \x00E9", {L"localhost:8080", L"Name?", L"x"}, true, "typed \xC3\xA9"},
      {"prompt cancelled", R"("kind":"prompt","message":"Name?","defaultText":"x","url":"https://a.test/")", IDCANCEL,
       nullptr, {L"a.test", L"Name?", L"x"}, false, nullptr},
      // The prompt's static message would take a lone "&" for a mnemonic; a message box shows it.
      {"prompt with an ampersand", R"("kind":"prompt","message":"Fish & chips?","defaultText":"a & b","url":"https://a.test/")",
       IDOK, nullptr, {L"a.test", L"Fish && chips?", L"a & b"}, true, "a & b"},
      {"confirm with an ampersand", R"("kind":"confirm","message":"Salt & vinegar?","url":"https://a.test/")", IDOK,
       nullptr, {L"a.test", L"Salt & vinegar?", L""}, true, nullptr},
      {"leave page", R"("kind":"beforeunload","message":"","url":"https://a.test/")", IDOK, nullptr,
       {L"Leave this page?", L"Changes you made may not be saved.", L""}, true, nullptr},
  };
  for (const dialog_case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_dialog seen;
    std::atomic<bool> pressed{false};
    std::thread presser([&] {
      HWND box = wait_for_dialog(GetCurrentProcessId());
      if (box) {
        seen.caption = window_text(box);
        if (HWND edit = GetDlgItem(box, 101)) {  // the prompt
          seen.text = window_text(GetDlgItem(box, 100));
          seen.edit = window_text(edit);
          if (c.typed) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
        } else {
          for (HWND s : children_of_class(box, L"Static")) seen.text += window_text(s);
        }
        press(box, c.button);
      }
      pressed = true;
    });
    st::json::value answer =
        stt::call_pumping(*client, std::string(R"({"op":"scriptDialog","async":true,)") + c.request + "}");
    stt::pump_until([&] { return pressed.load(); }, 10000);
    presser.join();
    stt::pump_for(100);
    ASSERT_TRUE(answer["ok"].boolean()) << answer.dump();
    st::json::value event =
        stt::call_pumping(*client, R"({"op":"event","event":)" + std::to_string(answer["event"].integer()) + "}");
    EXPECT_EQ(seen.caption, c.expect.caption);
    EXPECT_NE(seen.text.find(c.expect.text), std::wstring::npos) << peer::to_utf8(seen.text);
    EXPECT_EQ(seen.edit, c.expect.edit);
    EXPECT_TRUE(event["completed"].boolean()) << event.dump();  // the page goes on
    EXPECT_EQ(event["accepted"].boolean(), c.accepted) << event.dump();
    if (c.result_text) EXPECT_EQ(event["resultText"].str(), c.result_text);
  }
  DestroyWindow(window);
}

// The event only takes the deferral: while the page's dialog is on screen, the runtime's
// other deliveries (here a script's completion on another web view) still come.
TEST(ScriptDialogs, AnOpenDialogLeavesTheOtherWebViewsRunning) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND window = test_window();
  HWND other_window = test_window();
  ASSERT_NE(window, nullptr);
  stt::hosted h = stt::open_webview(window);
  ASSERT_TRUE(h.webview);
  stt::hosted other = stt::open_webview(other_window, h.env.Get());
  ASSERT_TRUE(other.webview);
  ComPtr<ICoreWebView2Settings> settings;
  ASSERT_EQ(h.webview->get_Settings(&settings), S_OK);
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  services::dialogs::attach_script_dialogs({"main", window, h.controller.Get(), h.webview.Get()});
  auto client = st::client::connect(GetCurrentProcessId(), 5000);
  ASSERT_TRUE(client.has_value());

  std::atomic<bool> completed_while_open{false};
  std::atomic<bool> box_seen{false};
  std::atomic<bool> pressed{false};
  HWND caller = ui_call_window();
  auto done = stt::handler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>([&](HRESULT, LPCWSTR) {
    if (box_seen && !pressed) completed_while_open = true;
    return S_OK;
  });
  // Started while the box is up, from its modal loop.
  on_ui_call = [&] { EXPECT_EQ(other.webview->ExecuteScript(L"1", done.Get()), S_OK); };
  std::thread presser([&] {
    HWND box = wait_for_dialog(GetCurrentProcessId());
    box_seen = box != nullptr;
    if (box) PostMessageW(caller, ui_call, 0, 0);
    // Give the completion the time a user would take; it never needs that long.
    for (int i = 0; i < 250 && box && !completed_while_open; ++i) Sleep(20);
    if (box) press(box, IDOK);
    pressed = true;
  });
  std::atomic<bool> asked{false};
  std::thread asker([&] {
    client->call(R"({"op":"scriptDialog","async":true,"kind":"alert","message":"Hi","hwnd":)" +
                 std::to_string(reinterpret_cast<UINT_PTR>(window)) + "}");
    asked = true;
  });
  stt::pump_until([&] { return pressed.load() && asked.load(); }, 15000);
  presser.join();
  asker.join();
  EXPECT_TRUE(box_seen);
  EXPECT_TRUE(completed_while_open) << "the completion waited for the page's dialog";
  on_ui_call = nullptr;
  DestroyWindow(caller);
  other.controller->Close();
  h.controller->Close();
  DestroyWindow(other_window);
  DestroyWindow(window);
}

// A window closed, or a page navigated away, while its dialog is open: the dialog goes,
// and the page gets its answer once, unaccepted.
TEST(ScriptDialogs, ADialogWhosePageIsGoneEndsUnanswered) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<st::client> client;  // the control channel comes with the first environment
  struct gone_case {
    const char* name;
    bool navigate;  // else the window closes
  };
  const gone_case cases[] = {{"window closed", false}, {"page navigated", true}};
  for (const gone_case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND window = test_window();
    ASSERT_NE(window, nullptr);
    stt::hosted h = stt::open_webview(window);
    ASSERT_TRUE(h.webview);
    if (!client) client = st::client::connect(GetCurrentProcessId(), 5000);
    ASSERT_TRUE(client.has_value());
    ComPtr<ICoreWebView2Settings> settings;
    ASSERT_EQ(h.webview->get_Settings(&settings), S_OK);
    settings->put_AreDefaultScriptDialogsEnabled(FALSE);
    services::dialogs::attach_script_dialogs({"w1", window, h.controller.Get(), h.webview.Get()});

    // Done from the dialog's own loop, once the box is up.
    HWND caller = ui_call_window();
    on_ui_call = [&] {
      if (c.navigate) {
        EXPECT_EQ(h.webview->Navigate(L"https://example.com/next"), S_OK);
      } else {
        services::dialogs::end_script_dialogs_of(window, "w1");
      }
    };
    std::atomic<HWND> box{nullptr};
    std::atomic<bool> stayed{false};
    std::thread watcher([&] {
      HWND b = wait_for_dialog(GetCurrentProcessId());
      box = b;
      if (!b) return;
      PostMessageW(caller, ui_call, 0, 0);
      // A dialog that stays is a failure, not a hang: dismissed after a while.
      for (int i = 0; i < 250 && IsWindow(b); ++i) Sleep(20);
      if (!IsWindow(b)) return;
      stayed = true;
      press(b, IDCANCEL);
    });
    st::json::value answer = stt::call_pumping(
        *client, R"({"op":"scriptDialog","async":true,"kind":"confirm","message":"Sure?","hwnd":)" +
                     std::to_string(reinterpret_cast<UINT_PTR>(window)) + "}");
    ASSERT_TRUE(answer["ok"].boolean()) << answer.dump();
    stt::pump_until([&] { return box.load() != nullptr; }, 10000);
    watcher.join();
    ASSERT_NE(box.load(), nullptr);
    stt::pump_until([&] { return !IsWindow(box.load()); }, 10000);
    st::json::value early = stt::call_pumping(
        *client, R"({"op":"event","event":)" + std::to_string(answer["event"].integer()) + "}");
    EXPECT_FALSE(stayed) << "the dialog stayed after its page went";
    EXPECT_TRUE(early["completed"].boolean()) << early.dump();
    EXPECT_FALSE(early["accepted"].boolean()) << early.dump();
    on_ui_call = nullptr;
    DestroyWindow(caller);
    h.controller->Close();
    DestroyWindow(window);
  }
}

}  // namespace
}  // namespace vorlix::testing
