// Doubles of the toast classes: Windows.Data.Xml.Dom.XmlDocument (a strict reader),
// Windows.UI.Notifications.ToastNotification and ToastNotificationManager, with toasts
// whose Activated and Dismissed events the test raises through the control pipe.
//
// Held to the documented contract: LoadXml refuses a document that is not well-formed;
// CreateToastNotification takes only a loaded document; a desktop program's notifier
// needs an AppUserModelID (CreateToastNotifier without one is refused) and shows nothing
// without a Start-menu shortcut; Show takes only a toast of this runtime, once.
#include <windows.h>
#include <activation.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "activation_win.h"
#include "control_pipe_win.h"
#include "journal_win.h"
#include "platform/winrt_abi/notifications.h"
#include "winrt_support_win.h"
#include "xml_reader.h"

namespace vorlix::doubles {

namespace abi = platform::winrt_abi;

namespace {

constexpr HRESULT element_not_found = static_cast<HRESULT>(0x80070490);  // HRESULT_FROM_WIN32(ERROR_NOT_FOUND)
constexpr HRESULT xml_refused = static_cast<HRESULT>(0xC00CE508);        // the XML parser's "invalid character"
constexpr HRESULT type_mismatch = static_cast<HRESULT>(0x80028CA0);      // TYPE_E_TYPEMISMATCH
constexpr HRESULT out_of_bounds = static_cast<HRESULT>(0x8000000B);      // E_BOUNDS

template <class T>
HRESULT out_object(T* object, T** out) {
  // A null object is not an error: the caller then gets null and S_OK.
  if (!out) return E_POINTER;
  *out = object;
  // The caller receives a reference of its own and must release it, as COM asks of out parameters.
  if (object) object->AddRef();
  return S_OK;
}

// ---- Windows.Data.Xml.Dom.XmlDocument --------------------------------------------

class xml_document final : public inspectable_object<abi::IXmlDocumentIO> {
 public:
  // A new document has an empty canonical_, which stands for "nothing loaded" until LoadXml
  // succeeds.
  xml_document() : inspectable_object("xml", abi::xml_document_class) {}

  // IXmlDocument has no method the launcher calls: both ids are this one object, and
  // IXmlDocument's own methods are not offered.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer_inspectable(riid, out, {&abi::IXmlDocumentIO::iid, &abi::IXmlDocument::iid});
  }
  HRESULT STDMETHODCALLTYPE LoadXml(HSTRING text) override {
    // The text is parsed before the lock is taken, so canonical() does not wait for the reader. A
    // refused text returns before canonical_ is touched, and a document loaded earlier keeps its
    // content.
    xml_reading r = read_xml(wide_of(text));
    if (!r.ok) {
      journal("xml refused " + r.error);
      return xml_refused;
    }
    std::lock_guard<std::mutex> hold(lock_);
    canonical_ = r.canonical;
    journal("xml loaded " + canonical_);
    return S_OK;
  }
  // Returns a copy made under the lock, so a LoadXml on another thread cannot change the string
  // while it is being read.
  std::string canonical() {
    std::lock_guard<std::mutex> hold(lock_);
    return canonical_;
  }
  // QueryInterface gives out the IXmlDocumentIO pointer under the IXmlDocument id too, so the
  // pointer is first turned back into what it really is and then cast down to the class. The cast
  // checks nothing: a pointer to some other implementation would be read as an xml_document. Null
  // stays null.
  static xml_document* from(abi::IXmlDocument* p) {
    // Ours only: the one object behind both interfaces.
    return p ? static_cast<xml_document*>(reinterpret_cast<abi::IXmlDocumentIO*>(p)) : nullptr;
  }

 private:
  std::mutex lock_;
  std::string canonical_;
};

// ---- event arguments -------------------------------------------------------------

class property_value final : public inspectable_object<abi::IPropertyValue> {
 public:
  explicit property_value(std::wstring s) : inspectable_object("value", L"Windows.Foundation.IPropertyValue"), s_(std::move(s)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // The one interface needed here: a value found in the user input is asked for its type and
    // then for its string.
    return answer_inspectable(riid, out, {&abi::IPropertyValue::iid});
  }
  HRESULT STDMETHODCALLTYPE get_Type(int* value) override {
    if (!value) return E_POINTER;
    *value = 6;  // PropertyType_String
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsNumericScalar(boolean* value) override {
    if (!value) return E_POINTER;
    *value = FALSE;
    return S_OK;
  }
  // This and the following getters up to GetBoolean refuse without writing to their argument,
  // since the value held is a string; GetString is the one that succeeds.
  HRESULT STDMETHODCALLTYPE GetUInt8(BYTE*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetInt16(INT16*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetUInt16(UINT16*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetInt32(INT32*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetUInt32(UINT32*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetInt64(INT64*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetUInt64(UINT64*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetSingle(FLOAT*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetDouble(DOUBLE*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetChar16(WCHAR*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetBoolean(boolean*) override { return type_mismatch; }
  HRESULT STDMETHODCALLTYPE GetString(HSTRING* value) override { return make_hstring(s_, value); }

 private:
  std::wstring s_;
};

// The user input of an activation: a property set, read as a map of strings to values.
class user_input final : public inspectable_object<abi::IMap_HSTRING_IInspectable> {
 public:
  explicit user_input(std::map<std::wstring, std::wstring> values)
      : inspectable_object("input", L"Windows.Foundation.Collections.ValueSet"), values_(std::move(values)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // Answers to both the map and the property set ids. get_UserInput returns the object as a
    // property set, and the caller reaches Lookup by querying that for the map.
    return answer_inspectable(riid, out, {&abi::IMap_HSTRING_IInspectable::iid, &abi::IPropertySet::iid});
  }
  HRESULT STDMETHODCALLTYPE Lookup(HSTRING key, ::IInspectable** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    // Keys are compared exactly, including case: with "reply" in the map, "Reply" is not found and
    // gives E_BOUNDS with a null value. A key that is found gives a new property_value on every
    // call, and the reference to it belongs to the caller.
    auto it = values_.find(wide_of(key));
    if (it == values_.end()) return out_of_bounds;
    *value = new property_value(it->second);
    return S_OK;
  }

 private:
  std::map<std::wstring, std::wstring> values_;
};

// One object with two interfaces: itself for the arguments and the member second_ for the user
// input. Both share one reference count and answer the same ids, so a handler may move from either
// to the other.
class activated_args final : public inspectable_object<abi::IToastActivatedEventArgs> {
 public:
  activated_args(std::wstring arguments, std::map<std::wstring, std::wstring> input)
      : inspectable_object("args", L"Windows.UI.Notifications.ToastActivatedEventArgs"),
        arguments_(std::move(arguments)), input_(std::move(input)), second_(this) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // The second interface lies in a member and not in a base, so its address is given out by
    // hand, with a reference taken on the whole object. A null out skips this branch and is left
    // to answer_inspectable.
    if (out && IsEqualIID(riid, abi::IToastActivatedEventArgs2::iid)) {
      *out = &second_;
      AddRef();
      return S_OK;
    }
    return answer_inspectable(riid, out, {&abi::IToastActivatedEventArgs::iid});
  }
  HRESULT STDMETHODCALLTYPE get_Arguments(HSTRING* value) override { return make_hstring(arguments_, value); }

 private:
  // The second interface of the same object.
  struct args2 final : abi::IToastActivatedEventArgs2 {
    // Runs while the owner is still being constructed, so it may store the pointer but must not
    // call through it.
    explicit args2(activated_args* owner) : owner_(owner) {}
    // Sent to the owner so that asking for IUnknown gives the same pointer from both interfaces,
    // which is how COM callers recognise one object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override { return owner_->QueryInterface(riid, out); }
    // References to this part are counted on the owner. A count of its own would let the owner be
    // destroyed while a caller still holds this pointer.
    ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* c, IID** i) override { return owner_->GetIids(c, i); }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* n) override { return owner_->GetRuntimeClassName(n); }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* t) override { return owner_->GetTrustLevel(t); }
    // Every call builds a new user_input from a copy of input_, so the set handed out stays usable
    // after the event arguments are gone. The caller owns the one reference.
    HRESULT STDMETHODCALLTYPE get_UserInput(abi::IPropertySet** value) override {
      if (!value) return E_POINTER;
      *value = reinterpret_cast<abi::IPropertySet*>(static_cast<abi::IMap_HSTRING_IInspectable*>(new user_input(owner_->input_)));
      return S_OK;
    }
    // A plain pointer without a reference: this part lives inside its owner, and a counted
    // reference back to it would keep the owner alive for ever.
    activated_args* owner_;
  };

  std::wstring arguments_;
  std::map<std::wstring, std::wstring> input_;
  args2 second_;
};

// ---- toasts ----------------------------------------------------------------------

class toast;
// Guards the map of live toasts, and not the toasts' own state, which has a lock per toast.
std::mutex toasts_lock;
// The map holds no references. A toast enters itself in its constructor and takes itself out in
// its destructor, so the launcher's own releases decide how long a number stays live.
std::map<int, toast*>& live_toasts() {
  // Allocated once and not destroyed at process exit, so a toast released very late still finds a
  // map to erase itself from.
  static auto* t = new std::map<int, toast*>();
  return *t;
}

class toast final : public inspectable_object<abi::IToastNotification> {
 public:
  toast(int number, abi::IXmlDocument* content)
      : inspectable_object("toast-object", abi::toast_notification_class), number_(number), content_(content) {
    // The document must outlive the caller's reference, because content() reads it again when the
    // toast is shown.
    content_->AddRef();
    std::lock_guard<std::mutex> hold(toasts_lock);
    live_toasts()[number_] = this;
  }
  ~toast() override {
    {
      // The lock covers just the erase and is given up before the handlers are released. Those
      // releases run the launcher's code, which may let go of another toast, and that toast's
      // destructor takes this same lock.
      std::lock_guard<std::mutex> hold(toasts_lock);
      live_toasts().erase(number_);
    }
    for (auto& [token, h] : activated_) h->Release();
    for (auto& [token, h] : dismissed_) h->Release();
    content_->Release();
    journal("toast released " + std::to_string(number_));
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer_inspectable(riid, out, {&abi::IToastNotification::iid});
  }
  HRESULT STDMETHODCALLTYPE get_Content(abi::IXmlDocument** value) override { return out_object(content_, value); }
  HRESULT STDMETHODCALLTYPE put_ExpirationTime(::IUnknown*) override { return unused("put_ExpirationTime"); }
  HRESULT STDMETHODCALLTYPE get_ExpirationTime(::IUnknown**) override { return unused("get_ExpirationTime"); }
  // The handler is kept as a bare IUnknown because it is never called, merely counted for the
  // control pipe's dismiss request and released in the end.
  HRESULT STDMETHODCALLTYPE add_Dismissed(::IUnknown* handler, abi::EventRegistrationToken* token) override {
    if (!handler || !token) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(lock_);
    handler->AddRef();
    // One counter serves both events, so a token is unique within the toast. If add_Activated is
    // called first and add_Dismissed second, they give 1 and 2.
    token->value = ++tokens_;
    dismissed_[token->value] = handler;
    journal("toast " + std::to_string(number_) + " add_Dismissed");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE remove_Dismissed(abi::EventRegistrationToken token) override {
    std::lock_guard<std::mutex> hold(lock_);
    // A token that is unknown, already removed or from the other event matches nothing here, and
    // the call still returns S_OK.
    auto it = dismissed_.find(token.value);
    if (it != dismissed_.end()) {
      it->second->Release();
      dismissed_.erase(it);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_Activated(abi::ITypedEventHandler_ToastNotification_IInspectable* handler,
                                          abi::EventRegistrationToken* token) override {
    if (!handler || !token) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(lock_);
    // The map keeps its own reference, which the destructor releases; the launcher may drop its
    // own as soon as this returns.
    handler->AddRef();
    token->value = ++tokens_;
    activated_[token->value] = handler;
    journal("toast " + std::to_string(number_) + " add_Activated");
    return S_OK;
  }

  int number() const { return number_; }
  // Reads the document at the time of the call, not a copy made when the toast was created.
  std::string content() { return xml_document::from(content_)->canonical(); }
  bool mark_shown() {
    std::lock_guard<std::mutex> hold(lock_);
    // exchange gives the earlier value and sets the flag in one step under the lock: the first
    // call returns true, later ones false. Two threads showing the same toast thus cannot both
    // succeed.
    return !std::exchange(shown_, true);
  }

  // The user clicked the toast or one of its buttons: each handler, on this thread.
  std::size_t activate(const std::wstring& arguments, const std::map<std::wstring, std::wstring>& input) {
    // The handlers are collected under the lock and called after it is released. A handler may
    // call back into this toast, for example add_Activated, and would deadlock on the mutex if it
    // were still held.
    std::vector<abi::ITypedEventHandler_ToastNotification_IInspectable*> handlers;
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (auto& [token, h] : activated_) {
        // Keeps the handler alive from the copy to its call; matched by the Release after Invoke.
        h->AddRef();
        handlers.push_back(h);
      }
    }
    // One arguments object serves every handler. A handler that wants it after returning must take
    // its own reference, since this function drops its own below.
    auto* args = new activated_args(arguments, input);
    for (auto* h : handlers) {
      // The handler's result is not looked at, so one that fails does not keep the next from being
      // called and is still counted in the returned number.
      h->Invoke(this, static_cast<abi::IToastActivatedEventArgs*>(args));
      h->Release();
    }
    args->Release();
    return handlers.size();
  }
  std::size_t dismissed_handlers() {
    std::lock_guard<std::mutex> hold(lock_);
    return dismissed_.size();
  }

 private:
  HRESULT unused(const char* method) {
    journal(std::string("toast unexpected ") + method);
    return E_NOTIMPL;
  }

  const int number_;
  // A counted reference, taken in the constructor and released in the destructor.
  abi::IXmlDocument* content_;
  std::mutex lock_;
  INT64 tokens_ = 0;
  // Keyed by token and therefore walked in the order of registration, since tokens only grow.
  std::map<INT64, abi::ITypedEventHandler_ToastNotification_IInspectable*> activated_;
  std::map<INT64, ::IUnknown*> dismissed_;
  bool shown_ = false;
};

// A live toast by number, with a reference the caller releases.
toast* find_toast(int number) {
  std::lock_guard<std::mutex> hold(toasts_lock);
  auto it = live_toasts().find(number);
  // A number never given, or whose toast has been destroyed, gives null, and the caller then has
  // nothing to release.
  if (it == live_toasts().end()) return nullptr;
  it->second->AddRef();
  return it->second;
}

// The object behind the toast class's activation factory. It has two faces, a plain
// IActivationFactory in factory_face_ and the real factory that makes toasts from a document;
// callers get the first and query it for the second.
class toast_factory final : public inspectable_object<abi::IToastNotificationFactory> {
 public:
  toast_factory() : inspectable_object("toast-factory", abi::toast_notification_class), factory_face_(this) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // The activation factory id is answered by the member, with the reference counted on this
    // object.
    if (out && IsEqualIID(riid, abi::activation_factory_iid)) {
      *out = &factory_face_;
      AddRef();
      return S_OK;
    }
    return answer_inspectable(riid, out, {&abi::IToastNotificationFactory::iid});
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotification(abi::IXmlDocument* content, abi::IToastNotification** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    xml_document* document = xml_document::from(content);
    // An empty canonical text means LoadXml was never called or has not yet succeeded, so such a
    // document is refused just as a null one is.
    if (!document || document->canonical().empty()) {
      journal("violation toast.CreateToastNotification without a loaded document");
      return E_INVALIDARG;
    }
    // Shared by all factories, because toast_activation_factory makes a new one per request and a
    // counter inside it would start again. The first toast is number 1, and a refused call uses up
    // no number. These are the numbers the control requests name.
    static std::atomic<int> numbers{0};
    auto* t = new toast(++numbers, content);
    journal("toast created " + std::to_string(t->number()));
    *value = t;
    return S_OK;
  }

 private:
  not_activatable<toast_factory> factory_face_;
};

// The Start-menu shortcuts there are now (Wine's links keep no AppUserModelID to match).
std::string start_menu_shortcuts() {
  wchar_t appdata[MAX_PATH] = {};
  // A folder that cannot be found gives the same empty answer as a folder without shortcuts, so
  // Show journals its violation in both cases.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata))) return {};
  // Looks in the current user's Programs folder itself; links in its subfolders or in the menu
  // shared by all users are not seen.
  std::wstring pattern = std::wstring(appdata) + L"\\Microsoft\\Windows\\Start Menu\\Programs\\*.lnk";
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(pattern.c_str(), &found);
  std::vector<std::string> names;
  if (h != INVALID_HANDLE_VALUE) {
    // The first name came with FindFirstFileW, so it must be stored before FindNextFileW
    // overwrites the record.
    do names.push_back(utf8(found.cFileName));
    while (FindNextFileW(h, &found));
    FindClose(h);
  }
  // The order of a directory search depends on the file system; sorting keeps the journal line the
  // same from run to run.
  std::sort(names.begin(), names.end());
  std::string out;
  // Joined by commas without one in front: "b.lnk" and "a.lnk" give "a.lnk,b.lnk".
  for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

class notifier final : public inspectable_object<abi::IToastNotifier> {
 public:
  explicit notifier(std::wstring app_id) : inspectable_object("notifier", L"Windows.UI.Notifications.ToastNotifier"), app_id_(std::move(app_id)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer_inspectable(riid, out, {&abi::IToastNotifier::iid});
  }
  HRESULT STDMETHODCALLTYPE Show(abi::IToastNotification* notification) override {
    if (!notification) return E_INVALIDARG;
    // Tested before mark_shown, so a toast whose Show was made to fail is not used up and can be
    // shown again.
    if (auto hr = scripted_failure("toast.Show")) {
      journal("toast Show failed " + hex32(static_cast<unsigned long>(*hr)));
      return *hr;
    }
    // The cast is unchecked, so another implementation of the interface must not be passed in.
    auto* t = static_cast<toast*>(notification);  // only this runtime's toasts come here
    if (!t->mark_shown()) {
      journal("violation toast.Show of a toast already shown");
      return E_INVALIDARG;
    }
    // The missing shortcut is journalled but does not fail the call: Show goes on and returns
    // S_OK, and the journal is where the difference appears.
    if (start_menu_shortcuts().empty()) journal("violation toast shown with no Start-menu shortcut: Windows shows nothing");
    // The content is taken from the document now, so a LoadXml between creating and showing the
    // toast changes what is journalled.
    journal("toast shown " + std::to_string(t->number()) + " app=" + utf8(app_id_.c_str()) + " " + t->content());
    return S_OK;
  }

 private:
  std::wstring app_id_;
};

// The manager's two faces work like those of toast_factory: a plain activation factory in the
// member, and the statics that make notifiers on the object itself.
class manager_statics final : public inspectable_object<abi::IToastNotificationManagerStatics> {
 public:
  manager_statics() : inspectable_object("toast-manager", abi::toast_manager_class), factory_face_(this) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out && IsEqualIID(riid, abi::activation_factory_iid)) {
      *out = &factory_face_;
      AddRef();
      return S_OK;
    }
    return answer_inspectable(riid, out, {&abi::IToastNotificationManagerStatics::iid});
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotifier(abi::IToastNotifier** result) override {
    // This call fails in every case, so a null result is tolerated and otherwise just cleared.
    if (result) *result = nullptr;
    journal("toast CreateToastNotifier without an id: a desktop program has no package identity");
    return element_not_found;
  }
  HRESULT STDMETHODCALLTYPE CreateToastNotifierWithId(HSTRING application_id, abi::IToastNotifier** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    const std::wstring id = wide_of(application_id);
    // An empty id is refused with no journal line and with the result already set to null.
    if (id.empty()) return E_INVALIDARG;
    // The process's own id, which a desktop program's toasts need to match; Wine's shell
    // keeps it but cannot tell it back (E_NOTIMPL), which the line says.
    wchar_t* process_id = nullptr;
    const HRESULT asked = GetCurrentProcessExplicitAppUserModelID(&process_id);
    // There are three outcomes: the id itself, "unreadable" for E_NOTIMPL, and "none" with the
    // code for the rest. A call that succeeds but leaves the pointer null also ends up as "none".
    std::string explicit_id = SUCCEEDED(asked) && process_id ? utf8(process_id)
                              : asked == E_NOTIMPL           ? std::string("unreadable")
                                                             : "none " + hex32(static_cast<unsigned long>(asked));
    // The string belongs to the caller once it is returned, and CoTaskMemFree accepts the null
    // left by a failed call.
    CoTaskMemFree(process_id);
    journal("toast notifier app=" + utf8(id.c_str()) + " process=" + explicit_id + " shortcuts=" + start_menu_shortcuts());
    *result = new notifier(id);
    return S_OK;
  }

 private:
  not_activatable<manager_statics> factory_face_;
};

// IActivationFactory of the XmlDocument class.
class xml_document_factory final : public inspectable_object<IActivationFactory> {
 public:
  xml_document_factory() : inspectable_object("xml-factory", abi::xml_document_class) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer_inspectable(riid, out, {&abi::activation_factory_iid});
  }
  // Gives an empty document, which CreateToastNotification refuses until its LoadXml has
  // succeeded. The new object's reference passes to the caller.
  HRESULT STDMETHODCALLTYPE ActivateInstance(::IInspectable** instance) override {
    if (!instance) return E_POINTER;
    *instance = new xml_document();
    return S_OK;
  }
};

// "activate <n> <arguments>[\t<input key>=<value>]...", "dismiss <n> <reason>", "toasts".
std::string toast_request(const std::string& rest) {
  // The verb ends at the first space. "activate 3 open" gives the verb "activate" and the args "3
  // open"; without a space the whole text is the verb and args is empty.
  std::size_t space = rest.find(' ');
  const std::string verb = rest.substr(0, space);
  std::string args = space == std::string::npos ? std::string() : rest.substr(space + 1);
  auto wide = [](const std::string& s) {
    // The first conversion counts the wide characters and the second fills them in. The length is
    // passed explicitly, so no terminator is counted, and an empty string gives n = 0 and an empty
    // result.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
  };
  // Handled before the number is read because it takes none. The map is ordered, so with toasts 3
  // and 1 alive the answer is "ok 1 3"; with none it is "ok".
  if (verb == "live") {
    std::lock_guard<std::mutex> hold(toasts_lock);
    std::string out = "ok";
    for (auto& [n, t] : live_toasts()) out += " " + std::to_string(n);
    return out;
  }
  std::size_t after_number = args.find(' ');
  // Text that is missing or not a number becomes 0. Toast numbers start at 1, so that ends in the
  // "no live toast" answer below.
  const int number = std::atoi(args.substr(0, after_number).c_str());
  std::string tail = after_number == std::string::npos ? std::string() : args.substr(after_number + 1);
  // Looked up before the verb is judged, so an unknown verb with a dead number is told about the
  // toast and not about the verb. From here on the reference must be released on every path.
  toast* t = find_toast(number);
  if (!t) return "error no live toast " + std::to_string(number);
  std::string answer;
  if (verb == "activate") {
    std::map<std::wstring, std::wstring> input;
    std::size_t tab = tail.find('\t');
    // The arguments run to the first tab and may contain spaces, since just the verb and the
    // number were split off at spaces.
    std::string arguments = tail.substr(0, tab);
    while (tab != std::string::npos) {
      std::size_t next = tail.find('\t', tab + 1);
      // Takes the text between two tabs, or to the end for the last item. In
      // "open\treply=yes\tx=1" the first tab is at 4 and the next at 14, so the item starts at 5
      // and is 14 - 4 - 1 = 9 characters long: "reply=yes".
      std::string item = tail.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
      std::size_t eq = item.find('=');
      // Split at the first equals sign, so "a=b=c" gives the key "a" and the value "b=c". An item
      // without one is skipped, and a repeated key keeps its last value.
      if (eq != std::string::npos) input[wide(item.substr(0, eq))] = wide(item.substr(eq + 1));
      tab = next;
    }
    // The handlers run inside this call, so the answer is sent after they have returned.
    answer = "ok " + std::to_string(t->activate(wide(arguments), input)) + " handlers";
  } else if (verb == "dismiss") {
    // No launcher handler reads the reason: only how many would hear it is told.
    answer = "ok " + std::to_string(t->dismissed_handlers()) + " handlers";
  } else {
    answer = "error unknown toast request";
  }
  // Gives back the reference from find_toast. If the launcher let go of the toast meanwhile, this
  // is the last one and the toast is destroyed here, so t must not be used afterwards.
  t->Release();
  return answer;
}

}  // namespace

HRESULT toast_activation_factory(const std::wstring& class_name, IActivationFactory** out) {
  // The static's initialiser runs once per process, so the control handler is registered on the
  // first request for a factory and not again on later ones.
  static const bool control = (on_control_request("toast", &toast_request), true);
  (void)control;
  ::IInspectable* f = nullptr;
  if (class_name == abi::xml_document_class) f = new xml_document_factory();
  if (class_name == abi::toast_notification_class) f = new toast_factory();
  if (class_name == abi::toast_manager_class) f = new manager_statics();
  // An unknown class name returns here without writing to out.
  if (!f) return CLASS_E_CLASSNOTAVAILABLE;
  // For the toast and manager classes this id leads to the factory_face_ member, and for the
  // document class to the factory itself. The query takes the caller's reference, so the one from
  // new is released next whether or not it succeeded.
  HRESULT hr = f->QueryInterface(abi::activation_factory_iid, reinterpret_cast<void**>(out));
  f->Release();
  return hr;
}

}  // namespace vorlix::doubles
