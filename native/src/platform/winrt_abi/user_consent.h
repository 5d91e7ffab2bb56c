// Windows.Security.Credentials.UI.UserConsentVerifier, declared by hand like the toast
// interfaces (see notifications.h): names, ids and method order of the SDK's
// windows.security.credentials.ui.h, checked against it by a test.
#pragma once
#include <windows.h>
#include <inspectable.h>
#include <winstring.h>

namespace vorlix::platform::winrt_abi {

// Windows.Foundation.AsyncStatus
enum class AsyncStatus : int { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

// GetResults writes these numbers straight through a pointer to this type, so the int base and
// each value are part of the binary contract.
enum class UserConsentVerifierAvailability : int {
  Available = 0,
  DeviceNotPresent = 1,
  NotConfiguredForUser = 2,
  DisabledByPolicy = 3,
  DeviceBusy = 4,
};

// Canceled is 6 here but 2 in AsyncStatus: one is the outcome of the prompt, the other the state
// of the operation, so the two must not be compared as plain numbers.
enum class UserConsentVerificationResult : int {
  Verified = 0,
  DeviceNotPresent = 1,
  NotConfiguredForUser = 2,
  DisabledByPolicy = 3,
  DeviceBusy = 4,
  RetriesExhausted = 5,
  Canceled = 6,
};

// Needed up front because handler and operation name each other: Invoke takes the operation and
// put_Completed takes the handler.
struct IAsyncOperation_UserConsentVerifierAvailability;
struct IAsyncOperation_UserConsentVerificationResult;

// IAsyncOperationCompletedHandler<UserConsentVerifierAvailability>
struct IAsyncOperationCompletedHandler_UserConsentVerifierAvailability : ::IUnknown {
  // WinRT gives each instantiation of a generic interface its own id, so this one cannot be reused
  // for the verification handler although both have the same shape.
  static constexpr GUID iid = {0x28988174, 0xace2, 0x5c15, {0xa0, 0xdf, 0x58, 0x0a, 0x26, 0xd9, 0x42, 0x94}};
  // WinRT delegates derive from IUnknown, not IInspectable, which puts Invoke in the fourth vtable
  // slot; three more inherited methods would move it.
  virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation_UserConsentVerifierAvailability* operation,
                                           AsyncStatus status) = 0;
};

// IAsyncOperation<UserConsentVerifierAvailability>
struct IAsyncOperation_UserConsentVerifierAvailability : ::IInspectable {
  static constexpr GUID iid = {0xddd384f3, 0xd818, 0x5d83, {0xab, 0x4b, 0x32, 0x11, 0x9c, 0x28, 0x58, 0x7c}};
  // After the six inherited methods this is slot 6, then get_Completed 7 and GetResults 8. Calls
  // go by slot, so the order must not change.
  virtual HRESULT STDMETHODCALLTYPE put_Completed(
      IAsyncOperationCompletedHandler_UserConsentVerifierAvailability* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(
      IAsyncOperationCompletedHandler_UserConsentVerifierAvailability** handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults(UserConsentVerifierAvailability* result) = 0;
};

// IAsyncOperationCompletedHandler<UserConsentVerificationResult>
struct IAsyncOperationCompletedHandler_UserConsentVerificationResult : ::IUnknown {
  static constexpr GUID iid = {0x0cffc6c9, 0x4c2b, 0x5cd4, {0xb3, 0x8c, 0x7b, 0x8d, 0xf3, 0xff, 0x5a, 0xfb}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation_UserConsentVerificationResult* operation,
                                           AsyncStatus status) = 0;
};

// IAsyncOperation<UserConsentVerificationResult>
struct IAsyncOperation_UserConsentVerificationResult : ::IInspectable {
  static constexpr GUID iid = {0xfd596ffd, 0x2318, 0x558f, {0x9d, 0xbe, 0xd2, 0x1d, 0xf4, 0x37, 0x64, 0xa5}};
  virtual HRESULT STDMETHODCALLTYPE put_Completed(
      IAsyncOperationCompletedHandler_UserConsentVerificationResult* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(
      IAsyncOperationCompletedHandler_UserConsentVerificationResult** handler) = 0;
  // The HRESULT tells whether the result could be fetched, the out value how the prompt ended;
  // Verified needs both checked.
  virtual HRESULT STDMETHODCALLTYPE GetResults(UserConsentVerificationResult* result) = 0;
};

// These methods belong to the class itself, so the interface is obtained from the activation
// factory and not from an instance.
struct IUserConsentVerifierStatics : ::IInspectable {
  static constexpr GUID iid = {0xaf4f3f91, 0x564c, 0x4ddc, {0xb8, 0xb5, 0x97, 0x34, 0x47, 0x62, 0x7c, 0x65}};
  virtual HRESULT STDMETHODCALLTYPE CheckAvailabilityAsync(IAsyncOperation_UserConsentVerifierAvailability** result) = 0;
  // The message stays owned by the caller, while the returned operation carries a reference that
  // the caller must release.
  virtual HRESULT STDMETHODCALLTYPE RequestVerificationAsync(HSTRING message,
                                                             IAsyncOperation_UserConsentVerificationResult** result) = 0;
};

// IUserConsentVerifierInterop (um/UserConsentVerifierInterop.h, Windows 11): the
// activation factory's desktop form of the request, whose prompt belongs to a window.
struct IUserConsentVerifierInterop : ::IInspectable {
  static constexpr GUID iid = {0x39e050c3, 0x4e74, 0x441a, {0x8d, 0xc0, 0xb8, 0x11, 0x04, 0xdf, 0x94, 0x9c}};
  virtual HRESULT STDMETHODCALLTYPE RequestVerificationForWindowAsync(HWND app_window, HSTRING message, REFIID riid,
                                                                      void** async_operation) = 0;
};

inline constexpr wchar_t user_consent_verifier_class[] = L"Windows.Security.Credentials.UI.UserConsentVerifier";

}  // namespace vorlix::platform::winrt_abi
