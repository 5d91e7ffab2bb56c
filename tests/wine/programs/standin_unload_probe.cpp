// Loads the stand-in as a loader by full path in this process, uses it, frees it and
// prints what it observes, one "name value" line per fact. "clean": everything released
// first (twice over, loading it again in between); "live": the web view is still held
// when the DLL is freed, which must end the process; "real": a real-browser web view
// (VORLIX_CHROMIUM_DEVTOOLS) shown and released without Close, then the DLL freed while
// the browser goes on sending events to its connection.
#include <windows.h>
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cdp/connection.h"
#include "standin_client.h"
#include "standin_testing.h"

namespace {

namespace st = vorlix::standin;
using Microsoft::WRL::ComPtr;

// A client left connected and idle across the free.
std::optional<st::client> idle_client;

void fact(const char* name, long long value) {
  std::printf("%s %lld\n", name, value);
  std::fflush(stdout);
}

struct objects {
  ComPtr<ICoreWebView2Environment> env;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> webview;
};

// The loader's environment, or null when it gives none within the time.
ComPtr<ICoreWebView2Environment> environment_of(HMODULE loader, DWORD ms) {
  ComPtr<ICoreWebView2Environment> env;
  auto create = reinterpret_cast<st::testing::create_environment_fn>(
      reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
  if (!create) return env;
  bool done = false;
  auto on_env = st::testing::handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                     ICoreWebView2Environment*>([&](HRESULT, ICoreWebView2Environment* e) {
    env = e;
    done = true;
    return S_OK;
  });
  if (SUCCEEDED(create(nullptr, nullptr, nullptr, on_env.Get()))) st::testing::pump_until([&] { return done; }, ms);
  return env;
}

objects open(HMODULE loader, HWND parent) {
  objects o;
  o.env = environment_of(loader, 5000);
  if (!o.env) return o;
  st::testing::hosted h = st::testing::open_webview(parent, o.env.Get());
  o.controller = h.controller;
  o.webview = h.webview;
  return o;
}

bool pipe_exists(const std::wstring& name) {
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_FILE_NOT_FOUND;
  CloseHandle(h);
  return true;
}

// A message-only window of this process with that class (other processes have theirs).
bool own_message_window(const wchar_t* cls) {
  for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, cls, nullptr); w; w = FindWindowExW(HWND_MESSAGE, w, cls, nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) return true;
  }
  return false;
}

// One round of use; returns the web view when asked to keep it (and null otherwise).
ComPtr<ICoreWebView2> use(HMODULE loader, HWND parent, bool keep, bool& ok) {
  ComPtr<ICoreWebView2> kept;
  objects o = open(loader, parent);
  fact("webview", o.webview != nullptr);
  ok = o.webview != nullptr;
  if (!ok) return kept;
  EventRegistrationToken token{};
  auto on_done = st::testing::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                                      ICoreWebView2NavigationCompletedEventArgs*>(
      [](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) { return S_OK; });
  o.webview->add_NavigationCompleted(on_done.Get(), &token);
  // Two clients of the control channel: one served a request, one idle on its read.
  auto busy = st::client::connect(GetCurrentProcessId(), 5000);
  auto idle = st::client::connect(GetCurrentProcessId(), 5000);
  fact("control", busy && idle && st::testing::call_pumping(*busy, R"({"op":"list"})")["ok"].boolean());
  // Navigation steps stay queued on this thread: the free must drop them, not run them.
  o.webview->Navigate(L"https://unload.example/");
  if (keep) kept = o.webview;
  o = {};
  busy.reset();
  idle_client = std::move(idle);
  return kept;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Real mode: a page made, shown and painted, then released without Close; the DLL freed;
// then another client makes and closes a page, which the browser tells every connection
// that discovers targets (the freed DLL's among them).
int real_mode(const std::wstring& path, HWND parent) {
  std::string endpoint = env("VORLIX_CHROMIUM_DEVTOOLS");
  SetEnvironmentVariableA("VORLIX_STANDIN_BROWSER", endpoint.c_str());
  HMODULE loader = LoadLibraryW(path.c_str());
  fact("loaded", loader != nullptr);
  if (!loader) return 2;
  {
    objects o;
    o.env = environment_of(loader, 30000);
    bool done = false;
    auto on_controller = st::testing::handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                                              ICoreWebView2Controller*>([&](HRESULT, ICoreWebView2Controller* c) {
      o.controller = c;
      done = true;
      return S_OK;
    });
    if (o.env) o.env->CreateCoreWebView2Controller(parent, on_controller.Get());
    st::testing::pump_until([&] { return done; }, 30000);
    if (o.controller) o.controller->get_CoreWebView2(&o.webview);
    fact("webview", o.webview != nullptr);
    if (!o.webview) return 2;
    bool completed = false;
    EventRegistrationToken token{};
    auto on_done = st::testing::handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                                        ICoreWebView2NavigationCompletedEventArgs*>(
        [&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
          completed = true;
          return S_OK;
        });
    o.webview->add_NavigationCompleted(on_done.Get(), &token);
    RECT bounds{0, 0, 400, 300};
    o.controller->put_Bounds(bounds);
    o.controller->put_IsVisible(TRUE);
    o.webview->NavigateToString(L"<body style='background:#2a6'><p>unload</p></body>");
    fact("navigated", st::testing::pump_until([&] { return completed; }, 30000));
    // Frames on their way, answers pending: the reader and the decoder are busy.
    o.webview->ExecuteScript(L"document.body.style.background = '#a26'", nullptr);
    st::testing::pump_for(300);
    o.webview->remove_NavigationCompleted(token);
  }
  FreeLibrary(loader);
  fact("module_after", GetModuleHandleW(path.c_str()) != nullptr);
  std::string error;
  auto other = vorlix::cdp::connection::open(endpoint, &error);
  vorlix::cdp::json made;
  bool ok = other && other->call("Target.createTarget", [] {
    auto p = vorlix::cdp::json::make_object();
    p.set("url", vorlix::cdp::json::from_string("about:blank"));
    return p;
  }(), "", &made);
  if (ok) {
    auto p = vorlix::cdp::json::make_object();
    p.set("targetId", made["targetId"]);
    vorlix::cdp::json ignored;
    ok = other->call("Target.closeTarget", p, "", &ignored);
  }
  other.reset();
  st::testing::pump_for(500);
  fact("browser_events_after", ok);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring mode = argc > 1 ? argv[1] : L"clean";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring dir = std::wstring(temp) + L"vorlix-unload-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  if (!st::place_loader(dir)) return 2;
  std::wstring path = dir + L"\\WebView2Loader.dll";
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND parent = CreateWindowExW(0, L"STATIC", L"unload", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
  std::wstring pipe = st::pipe_name(GetCurrentProcessId());
  if (mode == L"real") {
    int code = real_mode(path, parent);
    DestroyWindow(parent);
    CoUninitialize();
    fact("end", code == 0);
    return code;
  }
  int rounds = mode == L"clean" ? 2 : 1;
  for (int round = 1; round <= rounds; ++round) {
    HMODULE loader = LoadLibraryW(path.c_str());
    fact("loaded", loader != nullptr);
    if (!loader) return 2;
    bool ok = false;
    ComPtr<ICoreWebView2> kept = use(loader, parent, mode == L"live", ok);
    if (!ok) return 2;
    fact("pipe_before", pipe_exists(pipe));
    fact("loop_window_before", own_message_window(L"VorlixStandinLoop"));
    fact("page_window_before", FindWindowExW(parent, nullptr, L"VorlixStandinPage", nullptr) != nullptr);
    FreeLibrary(loader);
    // Only a clean free gets here.
    fact("module_after", GetModuleHandleW(path.c_str()) != nullptr);
    fact("pipe_after", pipe_exists(pipe));
    fact("idle_client_after", idle_client && idle_client->call(R"({"op":"list"})")["ok"].boolean());
    idle_client.reset();
    fact("loop_window_after", own_message_window(L"VorlixStandinLoop"));
    fact("page_window_after", FindWindowExW(parent, nullptr, L"VorlixStandinPage", nullptr) != nullptr);
    // Whatever was still queued for the freed DLL's windows must not run.
    st::testing::pump_for(300);
    fact("round", round);
  }
  DestroyWindow(parent);
  CoUninitialize();
  DeleteFileW(path.c_str());
  RemoveDirectoryW(dir.c_str());
  fact("end", 1);
  return 0;
}
