// IUnknown plumbing shared by the stand-in's objects.
#pragma once

#include <webview2_notimpl.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <wrl/client.h>

namespace vorlix::standin {

using Microsoft::WRL::ComPtr;

// Reference count starting at 1; the object deletes itself at 0. Base is one interface
// chain (a notimpl_ class), so every interface of the chain is the same pointer.
// Like the runtime's, the stand-in's objects belong to the thread that made them: a call
// from any other thread is refused with RPC_E_WRONG_THREAD.
// An object may also refuse calls for its own reasons (a closed web view): refuse_call.
#define VORLIX_STANDIN_OWNER_THREAD()                                              \
  do {                                                                             \
    if (foreign_thread()) return RPC_E_WRONG_THREAD;                               \
    if (HRESULT refused_ = this->refuse_call(__func__); FAILED(refused_)) return refused_; \
  } while (0)

// Objects of the DLL alive now. The DLL holds no module reference for them (a caller that
// frees it too early must show), so the unload checks this count.
inline std::atomic<long>& live_objects() {
  static std::atomic<long> n{0};
  return n;
}

template <class Base>
class com_object : public Base {
 public:
  com_object() { ++live_objects(); }
  com_object(const com_object&) = delete;
  com_object& operator=(const com_object&) = delete;
  virtual ~com_object() { --live_objects(); }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  bool foreign_thread() const { return GetCurrentThreadId() != owner_thread_; }
  // What a call named `method` gets instead of running; S_OK lets it run.
  virtual HRESULT refuse_call(const char* method) {
    (void)method;
    return S_OK;
  }

  // Answers IUnknown and the first `limit` ids of the chain (all of them by default).
  HRESULT answer(REFIID riid, void** out, std::initializer_list<const IID*> chain, std::size_t limit = ~std::size_t{0}) {
    if (!out) return E_POINTER;
    *out = nullptr;
    bool found = IsEqualIID(riid, IID_IUnknown);
    std::size_t i = 0;
    for (const IID* id : chain) {
      if (i++ >= limit) break;
      if (IsEqualIID(riid, *id)) found = true;
    }
    if (!found) return E_NOINTERFACE;
    *out = static_cast<Base*>(this);
    AddRef();
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
  DWORD owner_thread_ = GetCurrentThreadId();
};

// Makes an object whose count already is 1 and hands that reference to a ComPtr. Not
// Attach: mingw-w64's adds a reference, so every object would leak.
template <class T, class... A>
ComPtr<T> make(A&&... args) {
  ComPtr<T> p;
  *p.ReleaseAndGetAddressOf() = new T(std::forward<A>(args)...);
  return p;
}

// CoTaskMemAlloc copy, as WebView2 returns strings.
inline HRESULT out_string(const std::wstring& s, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(wchar_t)));
  if (!*out) return E_OUTOFMEMORY;
  std::copy(s.begin(), s.end(), *out);
  (*out)[s.size()] = L'\0';
  return S_OK;
}

template <class T>
HRESULT out_value(T v, T* out) {
  if (!out) return E_POINTER;
  *out = v;
  return S_OK;
}

template <class I>
HRESULT out_object(I* obj, I** out) {
  if (!out) return E_POINTER;
  *out = obj;
  if (obj) obj->AddRef();
  return S_OK;
}

std::string utf8(const std::wstring& w);
std::string utf8(LPCWSTR w);
std::wstring wide(const std::string& s);

// Handlers registered for one event, in registration order.
template <class H>
class event_source {
 public:
  HRESULT add(H* handler, EventRegistrationToken* token) {
    if (!handler || !token) return E_POINTER;
    token->value = next_++;
    handlers_.emplace_back(token->value, handler);
    return S_OK;
  }
  HRESULT remove(EventRegistrationToken token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->first == token.value) {
        handlers_.erase(it);
        break;
      }
    return S_OK;
  }
  // A copy, so a handler may add or remove handlers while it runs.
  template <class... A>
  void raise(A... args) {
    raise_from(0, args...);
  }
  // Only the handlers whose token is min_token or later.
  template <class... A>
  void raise_from(INT64 min_token, A... args) {
    auto copy = handlers_;
    for (auto& h : copy)
      if (h.first >= min_token) h.second->Invoke(args...);
  }
  INT64 next_token() const { return next_; }
  std::size_t count() const { return handlers_.size(); }
  void clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<INT64, ComPtr<H>>> handlers_;
  INT64 next_ = 1;
};

}  // namespace vorlix::standin
