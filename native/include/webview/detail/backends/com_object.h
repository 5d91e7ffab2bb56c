// The IUnknown part of the small COM objects handed to WebView2, so that each of them is
// only its Invoke (or its properties).
#pragma once
#include <webview2_sdk.h>

#include <wrl/client.h>

#include <atomic>

namespace webview::detail {

// A ComPtr that takes over the first reference of a new object (or one a factory
// returned). Not Attach: mingw-w64's adds a reference of its own, unlike Microsoft's, so
// everything made through it would leak.
template <class T>
Microsoft::WRL::ComPtr<T> adopt(T* fresh) {
  Microsoft::WRL::ComPtr<T> p;
  *p.ReleaseAndGetAddressOf() = fresh;
  return p;
}

// QueryInterface lookup for IUnknown and each listed interface. IUnknown answers through
// the first interface: every interface carries its own IUnknown, and COM identity needs
// the same pointer each time.
template <class First, class... Rest>
class com_interfaces : public First, public Rest... {
 protected:
  void* interface_for(REFIID riid) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(First)))
      return static_cast<First*>(this);
    void* found = nullptr;
    (void)((found = IsEqualIID(riid, __uuidof(Rest)) ? static_cast<Rest*>(this) : nullptr) || ...);
    return found;
  }
};

// A heap object counted from 1: its creator holds that reference and releases it once
// WebView2 has taken its own. Deleted when the count reaches 0.
template <class... Interfaces>
class com_object : public com_interfaces<Interfaces...> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = this->interface_for(riid);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  com_object() = default;
  virtual ~com_object() = default;
  com_object(const com_object&) = delete;
  com_object& operator=(const com_object&) = delete;

 private:
  std::atomic<ULONG> refs_{1};
};

// An object that lives as long as the process (a static): it counts nothing and is never
// freed, so a late Release from WebView2 is harmless.
template <class... Interfaces>
class com_static_object : public com_interfaces<Interfaces...> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = this->interface_for(riid);
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

}  // namespace webview::detail
