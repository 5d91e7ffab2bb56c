// The normal launch end to end against the stand-in runtime: the main window and its web
// view, its settings, and every way the launch ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_fixture.h"

using namespace vorlix::testing;
using vorlix::standin::json::value;

namespace {

std::wstring title_of(HWND hwnd) {
  wchar_t buf[512] = {};
  GetWindowTextW(hwnd, buf, 512);
  return buf;
}

std::string file_url(std::wstring path) {
  for (auto& c : path) {
    if (c == L'\\') c = L'/';
  }
  return "file:///" + utf8_of(path);
}

}  // namespace

TEST(LaunchNormal, MainWindowCarriesThePageScriptsAndSettings) {
  launch_options opts;
  opts.env = {{L"VORLIX_INJECT", L"window.injected = 1;"}};
  opts.extra_args = {L"Demo \u00dcber", L"800x600"};
  normal_launcher l(opts);
  ASSERT_TRUE(l.theme.has_value());
  EXPECT_EQ(l.theme->rfind("SYS theme ", 0), 0u) << *l.theme;

  value s = l.state_when(navigated);
  EXPECT_EQ(s["url"].str(), file_url(l.page));

  // The engine's two scripts, the binding, then the launcher's three and the drop script,
  // in this order.
  const value& scripts = s["scripts"];
  ASSERT_EQ(scripts.size(), 7u) << s.dump();
  EXPECT_EQ(scripts[0]["code"].str(),
            "window.__vorlixPost = window.chrome.webview.postMessage.bind(window.chrome.webview);");
  EXPECT_NE(scripts[1]["code"].str().find("window.__webview__ = webview;"), std::string::npos);
  EXPECT_NE(scripts[2]["code"].str().find("var methods = [\"__invoke\"];"), std::string::npos);
  EXPECT_EQ(scripts[3]["code"].str(), "window.__VORL_WIN = 'main';");
  EXPECT_NE(scripts[4]["code"].str().find("window.vorl = vorl;"), std::string::npos);
  EXPECT_EQ(scripts[5]["code"].str(), "window.injected = 1;");
  EXPECT_NE(scripts[6]["code"].str().find("postObjs('vorlix-drop', e.dataTransfer.files)"), std::string::npos);
  // Every one of them ran at the start of the page's document.
  ASSERT_EQ(s["navigations"][0]["scripts"].size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_FALSE(scripts[i]["removed"].boolean());
    EXPECT_EQ(s["navigations"][0]["scripts"][i].str(), scripts[i]["id"].str());
  }
  // The binding is announced to the document that was current when it was made.
  ASSERT_GE(s["executed"].size(), 1u);
  EXPECT_EQ(s["executed"][0].str(), "if (window.__webview__) {\nwindow.__webview__.onBind(\"__invoke\")\n}");

  const value& settings = s["settings"];
  EXPECT_FALSE(settings["AreDevToolsEnabled"].boolean());
  EXPECT_FALSE(settings["IsStatusBarEnabled"].boolean());
  EXPECT_FALSE(settings["AreBrowserAcceleratorKeysEnabled"].boolean());
  EXPECT_EQ(s["handlers"]["WebMessageReceived"].integer(), 2);  // the bridge's and the drop handler
  EXPECT_EQ(s["handlers"]["PermissionRequested"].integer(), 1);

  HWND top = top_of(s);
  ASSERT_TRUE(IsWindow(top));
  EXPECT_TRUE(IsWindowVisible(top));
  EXPECT_EQ(title_of(top), L"Demo \u00dcber");
  RECT client{};
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  EXPECT_TRUE(s["visible"].boolean());
  ASSERT_EQ(s["bounds"].size(), 4u);
  EXPECT_EQ(s["bounds"][0].integer(), 0);
  EXPECT_EQ(s["bounds"][1].integer(), 0);
  EXPECT_EQ(s["bounds"][2].integer(), client.right);
  EXPECT_EQ(s["bounds"][3].integer(), client.bottom);
  // Focus went into the web view during start-up.
  EXPECT_GE(s["focus"].size(), 1u);

  EXPECT_EQ(l.quit(), 0u);
}

// Activation hands the focus to the page; losing it does not.
TEST(LaunchNormal, ActivationFocusesThePageAndDeactivationLeavesIt) {
  normal_launcher l;
  value s = l.state_when(navigated);
  HWND top = top_of(s);
  const std::size_t before = s["focus"].size();
  SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  EXPECT_EQ(l.state()["focus"].size(), before);
  SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
  value after = l.state();
  ASSERT_EQ(after["focus"].size(), before + 1);
  EXPECT_EQ(after["focus"][before].integer(), 0);  // programmatic
  EXPECT_EQ(l.quit(), 0u);
}

TEST(LaunchNormal, SettingsFollowTheEnvironment) {
  launch_options opts;
  opts.env = {{L"VORLIX_DEBUG", L"open"}, {L"VORLIX_BROWSERACCEL", L"1"}, {L"VORLIX_UA", L"VorlixTest/1.0"}};
  normal_launcher l(opts);
  value s = l.state_when(navigated);
  EXPECT_TRUE(s["settings"]["AreDevToolsEnabled"].boolean());
  EXPECT_TRUE(s["settings"]["AreBrowserAcceleratorKeysEnabled"].boolean());
  EXPECT_FALSE(s["settings"]["IsStatusBarEnabled"].boolean());
  EXPECT_EQ(s["settings"]["UserAgent"].str(), "VorlixTest/1.0");
  EXPECT_EQ(s["devtools"].integer(), 1);
  EXPECT_EQ(l.quit(), 0u);
}

TEST(LaunchNormal, ClosingThePipeEndsWithZero) {
  normal_launcher l;
  ASSERT_TRUE(l.theme.has_value());
  l.state_when(navigated);
  l.server.close();
  EXPECT_EQ(l.process->wait(launch_wait), 0u);
}

TEST(LaunchNormal, ClosingTheMainWindowEndsWithZero) {
  normal_launcher l;
  value s = l.state_when(navigated);
  PostMessageW(top_of(s), WM_CLOSE, 0, 0);
  EXPECT_EQ(l.process->wait(launch_wait), 0u);
}

TEST(LaunchNormal, FailedCreationsAreRetriedWithinTheBudget) {
  launch_options opts;
  opts.env = {{L"VORLIX_STANDIN_ENV", L"fail:0x80004005*3,error:0x80004005"},
              {L"VORLIX_STANDIN_CONTROLLER", L"error:0x80070005"}};
  normal_launcher l(opts);
  ASSERT_TRUE(l.theme.has_value());
  value envs = l.call(R"({"op":"environments"})");
  EXPECT_GE(envs["environments"].size(), 2u) << envs.dump();
  value s = l.state_when(navigated);
  EXPECT_EQ(s["url"].str(), file_url(l.page));
  EXPECT_EQ(l.quit(), 0u);
}

// The start-up wait limits one attempt, not the series: 17 failures of 2 s each take longer
// than that limit, and the attempt after them still opens the window.
TEST(LaunchNormal, SlowFailuresWithinTheBudgetStillStart) {
  launch_options opts;
  opts.env = {{L"VORLIX_STANDIN_CONTROLLER", L"slowfail:2000:0x80004005*17"}};
  normal_launcher l(opts, false);
  ASSERT_TRUE(l.server.accept(launch_wait, l.process.get()));
  // The theme follows the main window's creation; window-state lines may come first.
  ASSERT_TRUE(l.server.read_until("SYS theme ", 60000).has_value()) << l.process->err();
  l.control = vorlix::standin::client::connect_name(l.control_pipe, launch_wait);
  ASSERT_TRUE(l.control.has_value());
  value s = l.state_when(navigated);
  EXPECT_TRUE(navigated(s)) << s.dump();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(LaunchNormal, CreationThatNeverSucceedsExitsWithOne) {
  const char* message = "launcher: failed to create webview (is the WebView2 runtime installed?)\n";
  struct {
    const wchar_t* name;
    const wchar_t* value;
  } cases[] = {
      {L"VORLIX_STANDIN_ENV", L"fail:0x80004005*60"},
      {L"VORLIX_STANDIN_CONTROLLER", L"error:0x80004005*60"},
      // Nothing ever completes: the start-up wait gives up on its own.
      {L"VORLIX_STANDIN_CONTROLLER", L"abort"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8_of(c.value));
    launch_options opts;
    opts.env = {{c.name, c.value}};
    normal_launcher l(opts, false);
    EXPECT_TRUE(l.server.accept(launch_wait, l.process.get()));
    EXPECT_EQ(l.process->wait(60000), 1u);
    EXPECT_EQ(vorlix::peer::crlf_to_lf(l.process->err()), message);
    EXPECT_FALSE(l.server.read_line(100).has_value());
  }
}

TEST(LaunchNormal, MainPageReadsTheClipboardWithoutAPrompt) {
  normal_launcher l;
  l.state_when(navigated);
  struct {
    const char* kind;
    const char* state;
  } cases[] = {{"clipboardRead", "allow"}, {"camera", "default"}, {"notifications", "default"}};
  for (const auto& c : cases) {
    value r = l.call(std::string(R"({"op":"permission","kind":")") + c.kind + R"("})");
    EXPECT_EQ(r["state"].str(), c.state) << c.kind << " " << r.dump();
  }
  EXPECT_EQ(l.quit(), 0u);
}

namespace {

RECT client_of(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r;
}

}  // namespace

// A DPI change as the system sends it (the scaled-size question, then the change itself)
// rescales the client area and the web view with it, and back. The question carries an
// address that means nothing in the launcher: it must do no harm.
TEST(LaunchNormal, DpiChangeRescalesTheClientAreaAndTheWebView) {
  launch_options opts;
  opts.extra_args = {L"Scaled", L"400x300"};
  normal_launcher l(opts);
  value s = l.state_when(navigated);
  HWND top = top_of(s);
  ASSERT_EQ(client_of(top).right, 400);

  DWORD_PTR answer = 0;
  SendMessageTimeoutW(top, WM_GETDPISCALEDSIZE, 144, 0x4141414141, SMTO_ABORTIFHUNG, 5000, &answer);
  RECT suggested{0, 0, 640, 520};
  SendMessageTimeoutW(top, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested), SMTO_ABORTIFHUNG,
                      5000, &answer);
  EXPECT_FALSE(l.process->wait(200).has_value()) << "the launcher died";

  s = l.state_when([](const value& v) { return v["bounds"][2].integer() == 600; });
  RECT client = client_of(top);
  EXPECT_EQ(client.right, 600);
  EXPECT_EQ(client.bottom, 450);
  EXPECT_EQ(s["bounds"][2].integer(), 600);
  EXPECT_EQ(s["bounds"][3].integer(), 450);

  // Back to 96 DPI.
  SendMessageTimeoutW(top, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested), SMTO_ABORTIFHUNG,
                      5000, &answer);
  s = l.state_when([](const value& v) { return v["bounds"][2].integer() == 400; });
  EXPECT_EQ(client_of(top).right, 400);
  EXPECT_EQ(client_of(top).bottom, 300);
  EXPECT_EQ(s["bounds"][3].integer(), 300);
  EXPECT_EQ(l.quit(), 0u);
}
