// The COM server exports. The test registers this DLL under the system classes' CLSIDs,
// so CoCreateInstance finds it the way it finds the real servers.
#include <windows.h>
#include <shobjidl.h>

#include <string>

#include "activation_win.h"
#include "class_factory_win.h"
#include "com_unknown.h"
#include "journal_win.h"
#include "winrt_support_win.h"

namespace vorlix::doubles {

namespace {

using maker = HRESULT (*)(REFIID, void**);

struct served_class {
  const CLSID* clsid;
  const char* name;  // scripted failure "<name>.create"
  maker make;
};

// SAPI's SpVoice; the SDK's sapi.h declares it only for the library's own build.
constexpr CLSID clsid_sp_voice = {0x96749377, 0x3391, 0x11d2, {0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96}};

constexpr CLSID clsid_token_category = {0xa910187f, 0x0c7a, 0x45ac, {0x92, 0xcc, 0x59, 0xed, 0xaf, 0xb7, 0x7b, 0x53}};
constexpr CLSID clsid_device_enumerator = {0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};

const served_class classes[] = {
    {&CLSID_TaskbarList, "taskbar", &make_taskbar_list},
    {&clsid_sp_voice, "speech", &make_sp_voice},
    {&clsid_token_category, "voices", &make_token_category},
    {&clsid_device_enumerator, "audio", &make_device_enumerator},
};

class class_factory final : public com_unknown<IClassFactory> {
 public:
  explicit class_factory(const served_class& c) : com_unknown("factory"), class_(c) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_IClassFactory});
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (auto hr = scripted_failure((std::string(class_.name) + ".create").c_str())) {
      journal(std::string(class_.name) + " create failed " + hex32(static_cast<unsigned long>(*hr)));
      return *hr;
    }
    return class_.make(riid, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    lock ? ++locks() : --locks();
    return S_OK;
  }
  static std::atomic<long>& locks() {
    static std::atomic<long> n{0};
    return n;
  }

 private:
  const served_class& class_;
};

}  // namespace

}  // namespace vorlix::doubles

using namespace vorlix::doubles;

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const served_class& c : classes) {
    if (!IsEqualCLSID(clsid, *c.clsid)) continue;
    auto* factory = new class_factory(c);
    HRESULT hr = factory->QueryInterface(riid, out);
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT __stdcall DllCanUnloadNow() {
  return live_objects() == 0 && class_factory::locks() == 0 ? S_OK : S_FALSE;
}

// The Windows Runtime entry: the test registers this DLL as the DllPath of the classes'
// ActivatableClassId keys, which RoGetActivationFactory reads.
extern "C" HRESULT __stdcall DllGetActivationFactory(HSTRING class_id, IActivationFactory** factory) {
  if (!factory) return E_POINTER;
  *factory = nullptr;
  const std::wstring name = wide_of(class_id);
  HRESULT hr = toast_activation_factory(name, factory);
  if (hr == CLASS_E_CLASSNOTAVAILABLE) hr = consent_activation_factory(name, factory);
  journal("runtime factory " + utf8(name.c_str()) + (SUCCEEDED(hr) ? "" : " refused " + hex32(static_cast<unsigned long>(hr))));
  return hr;
}
