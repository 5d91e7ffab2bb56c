#include "services/taskbar/auth_win.h"

#include <windows.h>
#include <inspectable.h>
#include <wrl/client.h>

#include "platform/winrt.h"
#include "platform/winrt_abi/hstring_win.h"
#include "platform/winrt_abi/user_consent.h"
#include "services/taskbar/taskbar_plan.h"
#include "services/taskbar/verification_request.h"
#include "webview/detail/backends/com_object.h"
#include "windows/window_registry.h"
#include "wire/link.h"
#include "wire/ui_post.h"

namespace vorlix::services::taskbar {

namespace {

namespace abi = platform::winrt_abi;
using Microsoft::WRL::ComPtr;

// A failed registration and a handler can both get here for the same request; a caller that loses
// the claim sends nothing.
void answer(verification_request* request, bool verified) {
  if (request->claim_answer()) wire::send_got(request->id(), verified ? "{\"ok\":true}" : "{\"ok\":false}");
}

// One completion handler; it holds a reference to the request, which the last handler
// frees. IAgileObject: the handlers may be called on any thread, as they are written to be.
template <class Interface>
class completion_handler : public webview::detail::com_object<Interface, IAgileObject> {
 public:
  explicit completion_handler(verification_request* request) : request_(request) { request_->add_ref(); }

 protected:
  ~completion_handler() override { request_->release(); }
  verification_request* request_;
};

class AuthResultHandler final
    : public completion_handler<abi::IAsyncOperationCompletedHandler_UserConsentVerificationResult> {
 public:
  using completion_handler::completion_handler;
  HRESULT STDMETHODCALLTYPE Invoke(abi::IAsyncOperation_UserConsentVerificationResult* operation,
                                   abi::AsyncStatus status) override {
    // Starts as a refusal, and GetResults is called only on a completed, non-null operation, so a
    // result that was not read cannot count as verified.
    abi::UserConsentVerificationResult result = abi::UserConsentVerificationResult::Canceled;
    bool verified = status == abi::AsyncStatus::Completed && operation && SUCCEEDED(operation->GetResults(&result)) &&
                    result == abi::UserConsentVerificationResult::Verified;
    answer(request_, verified);
    return S_OK;
  }
};

// The window the prompt belongs to: the application's window in front, else a visible
// main window; none when the launcher shows no window.
HWND prompt_owner() {
  HWND front = GetAncestor(GetForegroundWindow(), GA_ROOT);
  DWORD pid = 0;
  if (front && GetWindowThreadProcessId(front, &pid) && pid == GetCurrentProcessId()) return front;
  HWND main = windows::window_registry().main.hwnd;
  return main && IsWindowVisible(main) ? main : nullptr;
}

// A desktop program's prompt is tied to its window through the factory's interop form
// (Windows 11); without it, or without a window, the plain request is left.
[[nodiscard]] HRESULT start_request(abi::IUserConsentVerifierStatics* statics, HSTRING text,
                      abi::IAsyncOperation_UserConsentVerificationResult** operation) {
  Microsoft::WRL::ComPtr<abi::IUserConsentVerifierInterop> interop;
  HWND owner = prompt_owner();
  if (owner &&
      SUCCEEDED(statics->QueryInterface(abi::IUserConsentVerifierInterop::iid,
                                        reinterpret_cast<void**>(interop.GetAddressOf()))) &&
      interop) {
    return interop->RequestVerificationForWindowAsync(owner, text, abi::IAsyncOperation_UserConsentVerificationResult::iid,
                                                      reinterpret_cast<void**>(operation));
  }
  return statics->RequestVerificationAsync(text, operation);
}

// UI thread: ask the user.
void request_verification(verification_request* request, abi::IUserConsentVerifierStatics* statics,
                          const std::wstring& message) {
  abi::hstring text(message);
  ComPtr<abi::IAsyncOperation_UserConsentVerificationResult> operation;
  if (!text.made_from(message) || FAILED(start_request(statics, text.get(), operation.GetAddressOf())) ||
      !operation) {
    answer(request, false);
    return;
  }
  auto handler = webview::detail::make_com<AuthResultHandler>(request);
  if (FAILED(operation->put_Completed(handler.Get()))) answer(request, false);
}

class AuthAvailHandler final
    : public completion_handler<abi::IAsyncOperationCompletedHandler_UserConsentVerifierAvailability> {
 public:
  AuthAvailHandler(verification_request* request, ComPtr<abi::IUserConsentVerifierStatics> statics,
                   std::wstring message)
      : completion_handler(request), statics_(std::move(statics)), message_(std::move(message)) {}
  HRESULT STDMETHODCALLTYPE Invoke(abi::IAsyncOperation_UserConsentVerifierAvailability* operation,
                                   abi::AsyncStatus status) override {
    abi::UserConsentVerifierAvailability availability = abi::UserConsentVerifierAvailability::DeviceNotPresent;
    if (status != abi::AsyncStatus::Completed || !operation || FAILED(operation->GetResults(&availability)) ||
        availability != abi::UserConsentVerifierAvailability::Available) {
      answer(request_, false);
      return S_OK;
    }
    // The prompt belongs to the UI thread; the step keeps its own references.
    request_->add_ref();
    verification_request* request = request_;
    wire::post_ui_fn([request, statics = statics_, message = message_](webview::detail::engine_base*) {
      request_verification(request, statics.Get(), message);
      request->release();
    });
    return S_OK;
  }

 private:
  ComPtr<abi::IUserConsentVerifierStatics> statics_;
  std::wstring message_;
};

// S_FALSE means that this thread was already initialised, and RPC_E_CHANGED_MODE that it already
// has another apartment type; the runtime can be used in both cases.
bool runtime_ready() {
  if (platform::load_winrt() != platform::winrt_state::loaded) return false;
  HRESULT hr = platform::winrt().ro_initialize(RO_INIT_SINGLETHREADED);
  return hr == S_OK || hr == S_FALSE || hr == RPC_E_CHANGED_MODE;
}

ComPtr<abi::IUserConsentVerifierStatics> verifier_statics() {
  abi::hstring name(abi::user_consent_verifier_class);
  if (!name.get()) return nullptr;
  ComPtr<abi::IUserConsentVerifierStatics> statics;
  HRESULT hr = platform::winrt().ro_get_activation_factory(name.get(), abi::IUserConsentVerifierStatics::iid,
                                                           reinterpret_cast<void**>(statics.GetAddressOf()));
  return SUCCEEDED(hr) ? statics : nullptr;
}

}  // namespace

void verify_user(const std::string& id, std::string_view reason_utf8) {
  auto* request = new verification_request(id);
  std::wstring message = auth_message(reason_utf8);
  ComPtr<abi::IUserConsentVerifierStatics> statics = runtime_ready() ? verifier_statics() : nullptr;
  ComPtr<abi::IAsyncOperation_UserConsentVerifierAvailability> check;
  if (!statics || FAILED(statics->CheckAvailabilityAsync(check.GetAddressOf())) || !check) {
    answer(request, false);
  } else {
    auto handler = webview::detail::make_com<AuthAvailHandler>(request, statics, message);
    if (FAILED(check->put_Completed(handler.Get()))) answer(request, false);
  }
  request->release();
}

}  // namespace vorlix::services::taskbar
