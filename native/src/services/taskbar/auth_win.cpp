#include "services/taskbar/auth_win.h"

#include <windows.h>
#include <inspectable.h>

#include "platform/winrt.h"
#include "services/taskbar/taskbar_plan.h"
#include "services/taskbar/verification_request.h"
#include "wire/link.h"

namespace vorlix::services::taskbar {

namespace {

constexpr wchar_t verifier_class[] = L"Windows.Security.Credentials.UI.UserConsentVerifier";

void answer(verification_request* request, bool verified) {
  if (request->claim_answer()) wire::send_got(request->id(), verified ? "{\"ok\":true}" : "{\"ok\":false}");
}

bool runtime_ready() {
  if (platform::load_winrt() != platform::winrt_state::loaded) return false;
  HRESULT hr = platform::winrt().ro_initialize(RO_INIT_SINGLETHREADED);
  return hr == S_OK || hr == S_FALSE || hr == RPC_E_CHANGED_MODE;
}

// The verifier's activation factory, or null when the class is not there.
IInspectable* verifier_factory() {
  const platform::winrt_functions& rt = platform::winrt();
  HSTRING name = nullptr;
  if (FAILED(rt.create_string(verifier_class, static_cast<UINT32>(wcslen(verifier_class)), &name))) return nullptr;
  IInspectable* factory = nullptr;
  HRESULT hr = rt.ro_get_activation_factory(name, __uuidof(IInspectable), reinterpret_cast<void**>(&factory));
  rt.delete_string(name);
  return SUCCEEDED(hr) ? factory : nullptr;
}

// The availability check and the prompt need the verifier's Runtime declarations; until
// they are part of the build a present verifier is answered like an unavailable one.
bool start_availability_check(verification_request*, IInspectable*, const std::wstring&) { return false; }

}  // namespace

void verify_user(const std::string& id, std::string_view reason_utf8) {
  auto* request = new verification_request(id);
  std::wstring message = auth_message(reason_utf8);
  IInspectable* factory = runtime_ready() ? verifier_factory() : nullptr;
  if (!factory || !start_availability_check(request, factory, message)) answer(request, false);
  if (factory) factory->Release();
  request->release();
}

}  // namespace vorlix::services::taskbar
