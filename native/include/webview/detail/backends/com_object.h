// The IUnknown part of the small COM objects handed to WebView2, so that each of them is
// only its Invoke (or its properties).
#pragma once
#include <webview2_sdk.h>

#include <wrl/client.h>

#include <atomic>
#include <utility>

#include "platform/debug_assert.h"

namespace webview::detail {

// The one factory of counted COM objects: `make_com<T>(args…)` builds T and hands its
// first reference to the ComPtr, so no caller news or releases one by hand. Not Attach:
// mingw-w64's adds a reference of its own, unlike Microsoft's, so the object would leak.
template <class T, class... Args>
Microsoft::WRL::ComPtr<T> make_com(Args&&... args) {
  Microsoft::WRL::ComPtr<T> p;
  *p.ReleaseAndGetAddressOf() = new T(std::forward<Args>(args)...);
  return p;
}

// QueryInterface lookup for IUnknown and each listed interface. IUnknown answers through
// the first interface: every interface carries its own IUnknown, and COM identity needs
// the same pointer each time.
// An interface's id: the SDK's own (__uuidof), or the `iid` member of the hand-written
// Windows Runtime declarations.
template <class I>
const IID& interface_id() {
  if constexpr (requires { I::iid; })
    return I::iid;
  else
    return __uuidof(I);
}

template <class First, class... Rest>
class com_interfaces : public First, public Rest... {
 protected:
  void* interface_for(REFIID riid) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, interface_id<First>()))
      return static_cast<First*>(this);
    void* found = nullptr;
    (void)((found = IsEqualIID(riid, interface_id<Rest>()) ? static_cast<Rest*>(this) : nullptr) || ...);
    return found;
  }
};

// A heap object counted from 1 (the reference make_com hands over). The count is atomic:
// COM may AddRef and Release from any thread. Deleted when the count reaches 0.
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
  ULONG STDMETHODCALLTYPE AddRef() override {
    ULONG now = ++refs_;
    VORLIX_ASSERT(now > 1);  // from 0 the object is already deleted
    return now;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    VORLIX_ASSERT(left != static_cast<ULONG>(-1));  // one Release too many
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
