// What the Windows Runtime doubles share: strings made through combase (looked up once;
// nothing links against it) and the IInspectable part of their objects.
#pragma once
#include <windows.h>
#include <activation.h>
#include <inspectable.h>
#include <winstring.h>

#include <atomic>
#include <initializer_list>
#include <string>

#include "com_unknown.h"
#include "journal_win.h"

namespace vorlix::doubles {

struct string_functions {
  HRESULT(WINAPI* create)(PCNZWCH, UINT32, HSTRING*) = nullptr;
  HRESULT(WINAPI* destroy)(HSTRING) = nullptr;
  PCWSTR(WINAPI* raw)(HSTRING, UINT32*) = nullptr;
};

inline const string_functions& strings() {
  static const string_functions f = [] {
    string_functions s;
    HMODULE combase = LoadLibraryExW(L"combase.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!combase) return s;
    s.create = reinterpret_cast<decltype(s.create)>(reinterpret_cast<void*>(GetProcAddress(combase, "WindowsCreateString")));
    s.destroy = reinterpret_cast<decltype(s.destroy)>(reinterpret_cast<void*>(GetProcAddress(combase, "WindowsDeleteString")));
    s.raw = reinterpret_cast<decltype(s.raw)>(reinterpret_cast<void*>(GetProcAddress(combase, "WindowsGetStringRawBuffer")));
    return s;
  }();
  return f;
}

inline std::wstring wide_of(HSTRING s) {
  if (!s || !strings().raw) return {};
  UINT32 n = 0;
  PCWSTR p = strings().raw(s, &n);
  return p ? std::wstring(p, n) : std::wstring();
}

inline std::string utf8_of(HSTRING s) { return utf8(wide_of(s).c_str()); }

// A new string the caller owns (null for an empty one, as the runtime does).
inline HRESULT make_hstring(const std::wstring& s, HSTRING* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (s.empty()) return S_OK;
  if (!strings().create) return E_FAIL;
  return strings().create(s.c_str(), static_cast<UINT32>(s.size()), out);
}

// IUnknown and IInspectable of one runtime object whose interfaces are one chain.
template <class Base>
class inspectable_object : public com_unknown<Base> {
 public:
  inspectable_object(const char* name, const wchar_t* runtime_class)
      : com_unknown<Base>(name), runtime_class_(runtime_class) {}

  HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override {
    if (!count || !iids) return E_POINTER;
    *count = 0;
    *iids = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override { return make_hstring(runtime_class_, name); }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override {
    if (!level) return E_POINTER;
    *level = BaseTrust;
    return S_OK;
  }

 protected:
  HRESULT answer_inspectable(REFIID riid, void** out, std::initializer_list<const IID*> chain) {
    static const IID inspectable = {0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
    if (IsEqualIID(riid, inspectable)) return this->answer(IID_IUnknown, out, {});
    if (IsEqualIID(riid, agile_object_iid())) return this->answer(IID_IUnknown, out, {});  // runtime objects are agile
    return this->answer(riid, out, chain);
  }
  static const IID& agile_object_iid() {
    static const IID id = {0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
    return id;
  }

 private:
  std::wstring runtime_class_;
};

// The IActivationFactory face of a class's factory or statics object (Owner, an
// inspectable_object): such classes make no instance of their own, so ActivateInstance
// is E_NOTIMPL, as for the system's.
template <class Owner>
struct not_activatable final : IActivationFactory {
  explicit not_activatable(Owner* owner) : owner_(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override { return owner_->QueryInterface(riid, out); }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }
  HRESULT STDMETHODCALLTYPE GetIids(ULONG* c, IID** i) override { return owner_->GetIids(c, i); }
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* n) override { return owner_->GetRuntimeClassName(n); }
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* t) override { return owner_->GetTrustLevel(t); }
  HRESULT STDMETHODCALLTYPE ActivateInstance(::IInspectable** instance) override {
    if (instance) *instance = nullptr;
    return E_NOTIMPL;
  }
  Owner* owner_;
};

}  // namespace vorlix::doubles
