// The few Windows Runtime interfaces a toast needs, declared by hand: g++ cannot compile
// the SDK's own ABI headers. Names, interface ids and method order are those of the
// SDK's windows.ui.notifications.h, windows.data.xml.dom.h and windows.foundation.h;
// a test checks each against those headers' text. Methods after the last one used are
// left out; a declared method is never left out of the middle.
#pragma once
#include <windows.h>
#include <inspectable.h>
#include <winstring.h>

#include <cstdint>

namespace vorlix::platform::winrt_abi {

// Windows.Foundation.DateTime and the event registration token, as the ABI passes them.
struct DateTime { std::int64_t UniversalTime; };
struct EventRegistrationToken { std::int64_t value; };

// IActivationFactory (activation.h) is mingw's own; its id is not in mingw's libraries.
inline constexpr GUID activation_factory_iid = {0x00000035, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Windows.Data.Xml.Dom ---------------------------------------------------------------
// Only handed on to the toast factory: no method is called.
struct IXmlDocument : ::IInspectable {
  static constexpr GUID iid = {0xf7f3a506, 0x1e87, 0x42d6, {0xbc, 0xfb, 0xb8, 0xc8, 0x09, 0xfa, 0x54, 0x94}};
};

struct IXmlDocumentIO : ::IInspectable {
  static constexpr GUID iid = {0x6cd0e74e, 0xee65, 0x4489, {0x9e, 0xbf, 0xca, 0x43, 0xe8, 0x7b, 0xa6, 0x37}};
  virtual HRESULT STDMETHODCALLTYPE LoadXml(HSTRING xml) = 0;
};

// Windows.Foundation -----------------------------------------------------------------
struct IPropertyValue : ::IInspectable {
  static constexpr GUID iid = {0x4bd682dd, 0x7554, 0x40e9, {0x9a, 0x9b, 0x82, 0x65, 0x4e, 0xde, 0x7e, 0x62}};
  virtual HRESULT STDMETHODCALLTYPE get_Type(int* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsNumericScalar(boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetUInt8(BYTE* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetInt16(INT16* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetUInt16(UINT16* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetInt32(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetUInt32(UINT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetInt64(INT64* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetUInt64(UINT64* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSingle(FLOAT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDouble(DOUBLE* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChar16(WCHAR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBoolean(boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetString(HSTRING* value) = 0;
};

// Windows.Foundation.Collections.IPropertySet: only queried for the map below.
struct IPropertySet : ::IInspectable {
  static constexpr GUID iid = {0x8a43ed9f, 0xf4e6, 0x4421, {0xac, 0xf9, 0x1d, 0xab, 0x29, 0x86, 0x82, 0x0c}};
};

// IMap<HSTRING, IInspectable*>
struct IMap_HSTRING_IInspectable : ::IInspectable {
  static constexpr GUID iid = {0x1b0d3570, 0x0877, 0x5ec2, {0x8a, 0x2c, 0x3b, 0x95, 0x39, 0x50, 0x6a, 0xca}};
  virtual HRESULT STDMETHODCALLTYPE Lookup(HSTRING key, ::IInspectable** value) = 0;
};

// Windows.UI.Notifications -----------------------------------------------------------
struct IToastNotification;

// ITypedEventHandler<ToastNotification*, IInspectable*>: the Activated event.
struct ITypedEventHandler_ToastNotification_IInspectable : ::IUnknown {
  static constexpr GUID iid = {0xab54de2d, 0x97d9, 0x5528, {0xb6, 0xad, 0x10, 0x5a, 0xfe, 0x15, 0x65, 0x30}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(IToastNotification* sender, ::IInspectable* args) = 0;
};

struct IToastNotification : ::IInspectable {
  static constexpr GUID iid = {0x997e2675, 0x059e, 0x4e60, {0x8b, 0x06, 0x17, 0x60, 0x91, 0x7c, 0x8b, 0x80}};
  virtual HRESULT STDMETHODCALLTYPE get_Content(IXmlDocument** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ExpirationTime(::IUnknown* value) = 0;  // IReference<DateTime>*
  virtual HRESULT STDMETHODCALLTYPE get_ExpirationTime(::IUnknown** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Dismissed(::IUnknown* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_Dismissed(EventRegistrationToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_Activated(ITypedEventHandler_ToastNotification_IInspectable* handler,
                                                  EventRegistrationToken* token) = 0;
};

struct IToastNotificationFactory : ::IInspectable {
  static constexpr GUID iid = {0x04124b20, 0x82c6, 0x4229, {0xb1, 0x09, 0xfd, 0x9e, 0xd4, 0x66, 0x2b, 0x53}};
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotification(IXmlDocument* content, IToastNotification** value) = 0;
};

struct IToastNotifier : ::IInspectable {
  static constexpr GUID iid = {0x75927b93, 0x03f3, 0x41ec, {0x91, 0xd3, 0x6e, 0x5b, 0xac, 0x1b, 0x38, 0xe7}};
  virtual HRESULT STDMETHODCALLTYPE Show(IToastNotification* notification) = 0;
};

struct IToastNotificationManagerStatics : ::IInspectable {
  static constexpr GUID iid = {0x50ac103f, 0xd235, 0x4598, {0xbb, 0xef, 0x98, 0xfe, 0x4d, 0x1a, 0x3a, 0xd4}};
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotifier(IToastNotifier** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING application_id, IToastNotifier** result) = 0;
};

struct IToastActivatedEventArgs : ::IInspectable {
  static constexpr GUID iid = {0xe3bf92f3, 0xc197, 0x436f, {0x82, 0x65, 0x06, 0x25, 0x82, 0x4f, 0x8d, 0xac}};
  virtual HRESULT STDMETHODCALLTYPE get_Arguments(HSTRING* value) = 0;
};

struct IToastActivatedEventArgs2 : ::IInspectable {
  static constexpr GUID iid = {0xab7da512, 0xcc61, 0x568e, {0x81, 0xbe, 0x30, 0x4a, 0xc3, 0x10, 0x38, 0xfa}};
  virtual HRESULT STDMETHODCALLTYPE get_UserInput(IPropertySet** value) = 0;
};

// Runtime class names.
inline constexpr wchar_t xml_document_class[] = L"Windows.Data.Xml.Dom.XmlDocument";
inline constexpr wchar_t toast_notification_class[] = L"Windows.UI.Notifications.ToastNotification";
inline constexpr wchar_t toast_manager_class[] = L"Windows.UI.Notifications.ToastNotificationManager";

}  // namespace vorlix::platform::winrt_abi
