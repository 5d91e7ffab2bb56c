// The toast path through the Windows Runtime, with the hand-written declarations of
// platform/winrt_abi. Any failing step makes the caller show the balloon instead.
#include <windows.h>
#include <activation.h>
#include <roapi.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include "windows/application.h"
#include "platform/winrt.h"
#include "platform/winrt_abi/hstring_win.h"
#include "platform/winrt_abi/notifications.h"
#include "services/notifications/app_identity.h"
#include "services/notifications/notifications_win.h"
#include "services/notifications/notify_events.h"
#include "services/notifications/shown_toasts.h"
#include "services/notifications/toast_xml.h"
#include "text/text.h"
#include "platform/win_strings.h"
#include "webview/detail/backends/com_object.h"
#include "wire/link.h"

namespace vorlix::services::notifications {

namespace abi = platform::winrt_abi;
using Microsoft::WRL::ComPtr;

namespace {

template <class T>
[[nodiscard]] HRESULT query(::IUnknown* from, ComPtr<T>& to) {
  return from->QueryInterface(T::iid, reinterpret_cast<void**>(to.ReleaseAndGetAddressOf()));
}

template <class T>
[[nodiscard]] HRESULT factory_of(const wchar_t* class_name, ComPtr<T>& out) {
  abi::hstring name(class_name);
  if (!name.get()) return E_FAIL;
  return platform::winrt().ro_get_activation_factory(name.get(), T::iid,
                                                 reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
}

[[nodiscard]] HRESULT activation_factory_of(const wchar_t* class_name, ComPtr<IActivationFactory>& out) {
  abi::hstring name(class_name);
  if (!name.get()) return E_FAIL;
  return platform::winrt().ro_get_activation_factory(name.get(), abi::activation_factory_iid,
                                                 reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
}

std::string utf8_of(HSTRING s) { return text::hstring_to_utf8(s, platform::winrt().string_raw_buffer); }

// What the user typed into the reply field; empty at any failing step.
std::string reply_of(::IInspectable* args) {
  ComPtr<abi::IToastActivatedEventArgs2> args2;
  ComPtr<abi::IPropertySet> input;
  ComPtr<abi::IMap_HSTRING_IInspectable> map;
  ComPtr<::IInspectable> value;
  ComPtr<abi::IPropertyValue> property;
  abi::hstring key(L"reply");
  // Each test uses the pointer obtained by the one before it, from the event arguments through the
  // input set and its map to the value, so the order is fixed and the first failure stops the
  // chain.
  if (FAILED(query(args, args2)) || FAILED(args2->get_UserInput(input.GetAddressOf())) || !input ||
      FAILED(query(input.Get(), map)) || !key.get() || FAILED(map->Lookup(key.get(), value.GetAddressOf())) ||
      !value || FAILED(query(value.Get(), property)))
    return {};
  HSTRING raw = nullptr;
  if (FAILED(property->GetString(&raw))) return {};
  // The string returned by GetString belongs to the caller; adopting it hands the release to the
  // wrapper.
  abi::hstring owned = abi::hstring::adopt(raw);
  return utf8_of(owned.get());
}

// Lives as long as the toast that holds it; runs on a thread of the runtime's choosing
// and touches only its own copy of the id before writing one wire line.
class ToastActivatedHandler final
    : public webview::detail::com_object<abi::ITypedEventHandler_ToastNotification_IInspectable> {
 public:
  explicit ToastActivatedHandler(std::string id) : id_(std::move(id)) {}

  // Arguments that are absent or cannot be read stay empty, which activation_line reports as a
  // plain click, so an activation still sends a line.
  HRESULT STDMETHODCALLTYPE Invoke(abi::IToastNotification*, ::IInspectable* args) override {
    std::string arguments;
    ComPtr<abi::IToastActivatedEventArgs> activated;
    if (args && SUCCEEDED(query(args, activated))) {
      HSTRING raw = nullptr;
      if (SUCCEEDED(activated->get_Arguments(&raw))) {
        abi::hstring owned = abi::hstring::adopt(raw);
        arguments = utf8_of(owned.get());
      }
    }
    // rfind with position 0 is a starts-with test. The reply is fetched only for a button, since
    // activation_line ignores it for a body click.
    const bool action = arguments.rfind(std::string(action_prefix), 0) == 0;
    wire::send_line(activation_line(id_, arguments, action && args ? reply_of(args) : std::string()));
    return S_OK;
  }

 private:
  std::string id_;
};

// Built on first use and kept until the process ends. The list has no lock, so it belongs to the
// thread that shows toasts.
shown_toasts<ComPtr<abi::IToastNotification>>& shown() {
  static shown_toasts<ComPtr<abi::IToastNotification>> list;
  return list;
}

bool runtime_ready() {
  if (platform::load_winrt() != platform::winrt_state::loaded) return false;
  HRESULT hr = platform::winrt().ro_initialize(RO_INIT_SINGLETHREADED);
  // S_FALSE means this thread was already initialised, and RPC_E_CHANGED_MODE that it already has
  // another apartment type; the runtime is usable in both cases.
  return hr == S_OK || hr == S_FALSE || hr == RPC_E_CHANGED_MODE;
}

// Once per process, even when a later step fails.
void take_identity() {
  static bool done = false;
  if (done) return;
  done = true;
  // The process, the shortcut and the notifier must carry the same ID for Windows to match them,
  // so all three take it from app_id().
  SetCurrentProcessExplicitAppUserModelID(app_id().c_str());
  ensure_start_menu_shortcut(app_id());
}

[[nodiscard]] HRESULT xml_document(const std::string& xml, ComPtr<abi::IXmlDocument>& out) {
  ComPtr<IActivationFactory> factory;
  ComPtr<::IInspectable> instance;
  ComPtr<abi::IXmlDocumentIO> io;
  std::wstring wide = text::utf8_to_utf16(xml);
  abi::hstring content(wide);
  HRESULT hr = activation_factory_of(abi::xml_document_class, factory);
  if (SUCCEEDED(hr)) hr = factory->ActivateInstance(instance.GetAddressOf());
  if (SUCCEEDED(hr) && !instance) hr = E_FAIL;
  if (SUCCEEDED(hr)) hr = query(instance.Get(), io);
  if (SUCCEEDED(hr) && !content.made_from(wide)) hr = E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) hr = io->LoadXml(content.get());
  if (SUCCEEDED(hr)) hr = query(instance.Get(), out);
  return hr;
}

}  // namespace

// Computed once from the title at the first call; a title changed later does not alter the ID.
const std::wstring& app_id() {
  static const std::wstring id = text::utf8_to_utf16(app_user_model_id(windows::application().title));
  return id;
}

bool show_toast(const notification& n) {
  if (!runtime_ready()) return false;
  take_identity();

  ComPtr<abi::IXmlDocument> document;
  ComPtr<abi::IToastNotificationFactory> toast_factory;
  ComPtr<abi::IToastNotification> toast;
  ComPtr<abi::IToastNotificationManagerStatics> manager;
  ComPtr<abi::IToastNotifier> notifier;
  abi::hstring aumid(app_id());

  HRESULT hr = xml_document(toast_xml({n.title, n.body, n.subtitle, n.sound, n.actions}), document);
  if (SUCCEEDED(hr)) hr = factory_of(abi::toast_notification_class, toast_factory);
  if (SUCCEEDED(hr)) hr = toast_factory->CreateToastNotification(document.Get(), toast.GetAddressOf());
  if (SUCCEEDED(hr) && !toast) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    auto handler = webview::detail::make_com<ToastActivatedHandler>(n.id);
    abi::EventRegistrationToken token{};  // never removed: the handler lives with the toast
    hr = toast->add_Activated(handler.Get(), &token);
  }
  if (SUCCEEDED(hr)) hr = factory_of(abi::toast_manager_class, manager);
  if (SUCCEEDED(hr)) hr = manager->CreateToastNotifierWithId(aumid.get(), notifier.GetAddressOf());
  if (SUCCEEDED(hr) && !notifier) hr = E_FAIL;
  if (SUCCEEDED(hr)) hr = notifier->Show(toast.Get());
  if (FAILED(hr)) return false;

  shown().add(std::move(toast));
  last_notification_id() = n.id;
  return true;
}

}  // namespace vorlix::services::notifications
