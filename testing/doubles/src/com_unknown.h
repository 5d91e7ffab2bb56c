// IUnknown of the doubles' objects. Each belongs to the apartment (thread) that made it,
// as the real in-process servers registered "Apartment" do: a raw pointer used from
// another thread is a caller's fault, refused with RPC_E_WRONG_THREAD and journalled.
#pragma once
#include <windows.h>

#include <atomic>
#include <initializer_list>
#include <string>

#include "journal_win.h"

namespace vorlix::doubles {

// Objects alive now (DllCanUnloadNow).
inline std::atomic<long>& live_objects() {
  static std::atomic<long> n{0};
  return n;
}

template <class Base>
class com_unknown : public Base {
 public:
  explicit com_unknown(const char* name) : name_(name) { ++live_objects(); }
  com_unknown(const com_unknown&) = delete;
  com_unknown& operator=(const com_unknown&) = delete;
  virtual ~com_unknown() { --live_objects(); }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      journal(std::string(name_) + " released");
      delete this;
    }
    return left;
  }

 protected:
  // True (and journalled) when the call comes from a thread other than the owner's.
  bool wrong_thread(const char* method) const {
    if (GetCurrentThreadId() == owner_thread_) return false;
    journal(std::string("violation ") + name_ + "." + method + " called from another thread");
    return true;
  }

  HRESULT answer(REFIID riid, void** out, std::initializer_list<const IID*> chain) {
    if (!out) return E_POINTER;
    *out = nullptr;
    bool found = IsEqualIID(riid, IID_IUnknown);
    for (const IID* id : chain) found = found || IsEqualIID(riid, *id);
    if (!found) return E_NOINTERFACE;
    *out = static_cast<Base*>(this);
    AddRef();
    return S_OK;
  }

  const char* name_;

 private:
  std::atomic<ULONG> refs_{1};
  DWORD owner_thread_ = GetCurrentThreadId();
};

}  // namespace vorlix::doubles
