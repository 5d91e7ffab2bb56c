// A double of Windows.Security.Credentials.UI.UserConsentVerifier: the availability and
// the user's answer are the test's (consent.availability, consent.result: the enum's
// numbers; consent.interop=0 makes it a Windows 10 without the desktop interface).
//
// Held to the documented contract of IAsyncOperation: Completed may be set once
// (E_ILLEGAL_DELEGATE_ASSIGNMENT after that); a handler set after completion runs at
// once; otherwise it runs on the thread that completes the operation, never the
// caller's; GetResults before completion is E_ILLEGAL_METHOD_CALL. The desktop request
// needs a window of the calling process and the result operation's interface id.
#include <windows.h>
#include <activation.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "activation_win.h"
#include "journal_win.h"
#include "platform/winrt_abi/notifications.h"  // activation_factory_iid
#include "platform/winrt_abi/user_consent.h"
#include "winrt_support_win.h"

namespace vorlix::doubles {

namespace abi = platform::winrt_abi;

namespace {

constexpr HRESULT illegal_method_call = static_cast<HRESULT>(0x8000000E);
constexpr HRESULT illegal_delegate_assignment = static_cast<HRESULT>(0x80000018);

template <class Operation, class Handler, class Result>
class async_operation final : public inspectable_object<Operation> {
 public:
  explicit async_operation(const char* name) : inspectable_object<Operation>(name, L"Windows.Foundation.IAsyncOperation") {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return this->answer_inspectable(riid, out, {&Operation::iid});
  }
  HRESULT STDMETHODCALLTYPE put_Completed(Handler* handler) override {
    if (!handler) return E_INVALIDARG;
    bool run_now = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (handler_ || handler_was_set_) return illegal_delegate_assignment;
      handler_was_set_ = true;
      handler->AddRef();
      handler_ = handler;
      run_now = status_ != abi::AsyncStatus::Started;
    }
    if (run_now) deliver();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Completed(Handler** handler) override {
    if (!handler) return E_POINTER;
    std::lock_guard<std::mutex> hold(lock_);
    *handler = handler_;
    if (handler_) handler_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResults(Result* result) override {
    if (!result) return E_POINTER;
    std::lock_guard<std::mutex> hold(lock_);
    if (status_ == abi::AsyncStatus::Started) {
      journal(std::string("violation ") + this->name_ + ".GetResults before completion");
      return illegal_method_call;
    }
    if (status_ != abi::AsyncStatus::Completed) return error_;
    *result = result_;
    return S_OK;
  }

  // Completes on a thread of its own, as the runtime does.
  void complete_later(abi::AsyncStatus status, Result result, HRESULT error) {
    this->AddRef();
    std::thread([this, status, result, error] {
      {
        std::lock_guard<std::mutex> hold(lock_);
        status_ = status;
        result_ = result;
        error_ = error;
      }
      deliver();
      this->Release();
    }).detach();
  }

 private:
  void deliver() {
    Handler* h = nullptr;
    abi::AsyncStatus status;
    {
      std::lock_guard<std::mutex> hold(lock_);
      std::swap(h, handler_);
      status = status_;
    }
    if (!h) return;
    journal(std::string(this->name_) + " completed status=" + std::to_string(static_cast<int>(status)));
    h->Invoke(this, status);
    h->Release();
  }

  std::mutex lock_;
  Handler* handler_ = nullptr;
  bool handler_was_set_ = false;
  abi::AsyncStatus status_ = abi::AsyncStatus::Started;
  Result result_{};
  HRESULT error_ = S_OK;
};

using availability_operation =
    async_operation<abi::IAsyncOperation_UserConsentVerifierAvailability,
                    abi::IAsyncOperationCompletedHandler_UserConsentVerifierAvailability, abi::UserConsentVerifierAvailability>;
using result_operation =
    async_operation<abi::IAsyncOperation_UserConsentVerificationResult,
                    abi::IAsyncOperationCompletedHandler_UserConsentVerificationResult, abi::UserConsentVerificationResult>;

// How a scripted operation ends: "consent.<what>-error" makes it end with that error.
template <class Operation, class Result>
void finish(Operation* op, const char* what, Result fallback) {
  const std::string error_key = std::string("consent.") + what + "-error";
  if (auto error = scripted_failure(error_key.c_str())) {
    op->complete_later(abi::AsyncStatus::Error, fallback, *error);
    return;
  }
  const std::string value_key = std::string("consent.") + what;
  op->complete_later(abi::AsyncStatus::Completed,
                     static_cast<Result>(scripted_number(value_key.c_str()).value_or(static_cast<long>(fallback))), S_OK);
}

class verifier_statics final : public inspectable_object<abi::IUserConsentVerifierStatics> {
 public:
  verifier_statics()
      : inspectable_object("consent", abi::user_consent_verifier_class), factory_face_(this), interop_face_(this) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out && IsEqualIID(riid, abi::activation_factory_iid)) {
      *out = &factory_face_;
      AddRef();
      return S_OK;
    }
    if (out && IsEqualIID(riid, abi::IUserConsentVerifierInterop::iid) && scripted_number("consent.interop").value_or(1)) {
      *out = &interop_face_;
      AddRef();
      return S_OK;
    }
    return answer_inspectable(riid, out, {&abi::IUserConsentVerifierStatics::iid});
  }

  HRESULT STDMETHODCALLTYPE CheckAvailabilityAsync(abi::IAsyncOperation_UserConsentVerifierAvailability** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (auto hr = scripted_failure("consent.CheckAvailabilityAsync")) {
      journal("consent CheckAvailabilityAsync failed " + hex32(static_cast<unsigned long>(*hr)));
      return *hr;
    }
    journal("consent availability asked");
    auto* op = new availability_operation("consent-availability");
    finish(op, "availability", abi::UserConsentVerifierAvailability::Available);
    *result = op;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RequestVerificationAsync(HSTRING message,
                                                     abi::IAsyncOperation_UserConsentVerificationResult** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    journal("consent request window=none message=" + utf8_of(message));
    return start_request(result);
  }

  HRESULT request_for_window(HWND window, HSTRING message, REFIID riid, void** operation) {
    if (!operation) return E_POINTER;
    *operation = nullptr;
    if (!IsEqualIID(riid, abi::IAsyncOperation_UserConsentVerificationResult::iid)) return E_NOINTERFACE;
    DWORD pid = 0;
    if (!IsWindow(window) || !GetWindowThreadProcessId(window, &pid) || pid != GetCurrentProcessId()) {
      journal("violation consent.RequestVerificationForWindowAsync with a window not of this process");
      return E_INVALIDARG;
    }
    journal("consent request window=" + handle_text(window) + " message=" + utf8_of(message));
    return start_request(reinterpret_cast<abi::IAsyncOperation_UserConsentVerificationResult**>(operation));
  }

 private:
  HRESULT start_request(abi::IAsyncOperation_UserConsentVerificationResult** result) {
    if (auto hr = scripted_failure("consent.RequestVerification")) {
      journal("consent RequestVerification failed " + hex32(static_cast<unsigned long>(*hr)));
      return *hr;
    }
    auto* op = new result_operation("consent-result");
    finish(op, "result", abi::UserConsentVerificationResult::Verified);
    *result = op;
    return S_OK;
  }

  struct interop final : abi::IUserConsentVerifierInterop {
    explicit interop(verifier_statics* owner) : owner_(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override { return owner_->QueryInterface(riid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* c, IID** i) override { return owner_->GetIids(c, i); }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* n) override { return owner_->GetRuntimeClassName(n); }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* t) override { return owner_->GetTrustLevel(t); }
    HRESULT STDMETHODCALLTYPE RequestVerificationForWindowAsync(HWND window, HSTRING message, REFIID riid,
                                                                void** operation) override {
      return owner_->request_for_window(window, message, riid, operation);
    }
    verifier_statics* owner_;
  };

  not_activatable<verifier_statics> factory_face_;
  interop interop_face_;
};

}  // namespace

HRESULT consent_activation_factory(const std::wstring& class_name, IActivationFactory** out) {
  if (class_name != abi::user_consent_verifier_class) return CLASS_E_CLASSNOTAVAILABLE;
  auto* statics = new verifier_statics();
  HRESULT hr = statics->QueryInterface(abi::activation_factory_iid, reinterpret_cast<void**>(out));
  statics->Release();
  return hr;
}

}  // namespace vorlix::doubles
