#include "webviews/shared_environment.h"

#include <wrl/client.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/dll_search.h"
#include "platform/hresult_check.h"
#include "webview/detail/backends/com_object.h"
#include "webview/detail/backends/webview2_environment.h"
#include "windows/window_registry.h"

namespace vorlix::webviews {

namespace {

using Microsoft::WRL::ComPtr;

// With 200 ms between attempts, 60 attempts wait about 11.8 seconds in total, plus the time the
// attempts take.
constexpr int max_retries = 59;  // after the first attempt
constexpr UINT retry_ms = 200;

struct pending_request {
  std::string window_id;
  HWND hwnd;
  ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> handler;
};

// UI thread only.
ComPtr<ICoreWebView2Environment> environment;
std::vector<pending_request> pending;
// True from the first attempt until success or giving up, retry waits included, so later requests
// only queue.
bool creating = false;
int retry_count = 0;
HMODULE secondary_loader = nullptr;
bool loader_tried = false;

void create_own_environment();

void flush_pending() {
  std::vector<pending_request> queue;
  queue.swap(pending);
  for (auto& request : queue) {
    if (!environment) continue;
    const windows::window_state* rec = windows::find_secondary(request.window_id);
    // A window closed (or replaced under the same id) meanwhile gets nothing.
    if (!rec || rec->hwnd != request.hwnd) continue;
    platform::hr_ok(environment->CreateCoreWebView2Controller(request.hwnd, request.handler.Get()),
                    "CreateCoreWebView2Controller");
  }
}

void CALLBACK retry_timer(HWND, UINT, UINT_PTR id, DWORD) {
  // SetTimer timers repeat, so this one is stopped to give a single attempt per wait.
  KillTimer(nullptr, id);
  create_own_environment();
}

void retry_step(HRESULT hr) {
  ++retry_count;
  // The 59th failure still sets a timer; the 60th gives up, as does a timer that cannot be set.
  if (retry_count <= max_retries && SetTimer(nullptr, 0, retry_ms, &retry_timer)) return;
  std::fprintf(stderr,
               "launcher: failed to create the WebView2 environment (0x%08lx; is the WebView2 runtime "
               "installed?)\n",
               static_cast<unsigned long>(hr));
  // Cleared so that a later request can start a new round of attempts.
  creating = false;
  flush_pending();
}

class EnvCreatedHandler final
    : public webview::detail::com_object<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> {
 public:
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT hr, ICoreWebView2Environment* env) override {
    // Success without an environment counts as a failure, so it is retried too.
    if (SUCCEEDED(hr) && !env) hr = E_FAIL;
    if (FAILED(hr)) {
      retry_step(hr);
      return S_OK;
    }
    environment = env;
    creating = false;
    flush_pending();
    return S_OK;
  }
};

void create_own_environment() {
  if (!loader_tried) {
    loader_tried = true;
    secondary_loader = engine::load_beside_exe(L"WebView2Loader.dll");
  }
  std::wstring folder = webview::detail::secondary_user_data_folder();
  ComPtr<EnvCreatedHandler> handler = webview::detail::make_com<EnvCreatedHandler>();
  HRESULT hr = webview::detail::create_environment(secondary_loader, folder.empty() ? nullptr : folder.c_str(),
                                                   webview::detail::options_provider(), handler.Get());
  if (FAILED(hr)) retry_step(hr);
}

bool create_in(HWND hwnd, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  return SUCCEEDED(environment->CreateCoreWebView2Controller(hwnd, handler));
}

}  // namespace

ICoreWebView2Environment* shared_environment() { return environment.Get(); }

// Must run while the loader is still in memory, since releasing the reference calls into WebView2
// code.
void release_shared_environment() { environment.Reset(); }

bool request_controller(const std::string& window_id, HWND hwnd,
                        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  if (!handler) return false;
  if (environment) return create_in(hwnd, handler);
  if (auto& main = windows::window_registry().main.webview) {
    ComPtr<ICoreWebView2_2> webview2;
    if (SUCCEEDED(main.As(&webview2))) platform::hr_ok(webview2->get_Environment(&environment), "get_Environment");
    if (environment) return create_in(hwnd, handler);
  }
  if (!windows::window_registry().main.headless) return false;
  pending.push_back({window_id, hwnd, handler});
  if (!creating) {
    creating = true;
    retry_count = 0;
    create_own_environment();
  }
  return true;
}

}  // namespace vorlix::webviews
