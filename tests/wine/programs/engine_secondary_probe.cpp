// Drives the shared secondary environment and the secondary window procedure in a
// headless process: windows are opened and closed while the environment is still being
// created, then each window's outcome is printed as "<id> <controllers> <in registry>".
// With a pipe name as the third argument, the wire events go to that pipe.
#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "core/launch_config.h"
#include "text/text.h"
#include "webviews/shared_environment.h"
#include "windows/secondary_window.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace {

using namespace vorlix;

class controller_done final : public ICoreWebView2CreateCoreWebView2ControllerCompletedHandler {
 public:
  explicit controller_done(std::string id) : id_(std::move(id)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) ||
        IsEqualIID(riid, IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT hr, ICoreWebView2Controller* controller) override {
    if (SUCCEEDED(hr) && controller) {
      ++completed;
      if (auto* rec = windows::find_secondary(id_)) {
        rec->controller = controller;
        rec->controller->get_CoreWebView2(&rec->webview);
      }
    }
    return S_OK;
  }
  int completed = 0;

 private:
  std::atomic<ULONG> refs_{1};
  std::string id_;
};

HWND open_window(const std::string& id) {
  auto& rec = windows::window_registry().secondary[id];
  rec = std::make_unique<windows::window_state>();
  return windows::create_secondary_window(*rec, 0, WS_OVERLAPPEDWINDOW, L"", 0, 0, 300, 200, nullptr);
}

void pump_for(DWORD ms) {
  ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  windows::window_registry().main.headless = argc > 1 && std::wstring(argv[1]) == L"headless";
  OleInitialize(nullptr);
  const bool wired = argc > 3;
  if (wired && !wire::connect(vorlix::text::utf16_to_utf8(argv[3]))) return 3;

  const char* ids[] = {"a", "b", "c"};
  controller_done* handlers[3] = {};
  for (int i = 0; i < 3; ++i) {
    HWND hwnd = open_window(ids[i]);
    handlers[i] = new controller_done(ids[i]);
    bool accepted = webviews::request_controller(ids[i], hwnd, handlers[i]);
    std::printf("request %s %d\n", ids[i], accepted ? 1 : 0);
  }
  // "b" closes while the environment is still being created.
  DestroyWindow(windows::resolve_window("b"));
  pump_for(static_cast<DWORD>(argc > 2 ? _wtoi(argv[2]) : 3000));
  for (int i = 0; i < 3; ++i) {
    std::printf("%s %d %d\n", ids[i], handlers[i]->completed, windows::find_secondary(ids[i]) ? 1 : 0);
  }
  // A resized window hands its new client area to its web view.
  if (auto* c = windows::find_secondary("c"); c && c->controller) {
    SetWindowPos(c->hwnd, nullptr, 0, 0, 420, 330, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{}, bounds{};
    GetClientRect(c->hwnd, &client);
    c->controller->get_Bounds(&bounds);
    std::printf("c bounds match %d\n", EqualRect(&client, &bounds) ? 1 : 0);
  }
  // Closing a window with a web view takes it out of the registry and closes its controller.
  Microsoft::WRL::ComPtr<ICoreWebView2> a_view;
  if (auto* a = windows::find_secondary("a")) a_view = a->webview;
  if (HWND a = windows::resolve_window("a")) SendMessageW(a, WM_CLOSE, 0, 0);
  std::printf("after close a %d\n", windows::find_secondary("a") ? 1 : 0);
  if (wired && a_view)
    std::printf("a web view refuses work %d\n",
                a_view->Navigate(L"https://after.test/") == HRESULT_FROM_WIN32(ERROR_INVALID_STATE) ? 1 : 0);
  std::fflush(stdout);
  for (auto* h : handlers) h->Release();
  return 0;
}
