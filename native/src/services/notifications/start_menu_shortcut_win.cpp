// The Start-menu shortcut that carries the AppUserModelID: without it an unpackaged
// program's toasts are not shown.
#include <windows.h>
#include <objbase.h>
#include <propidl.h>
#include <propkey.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <string>

#include "platform/executable_path.h"
#include "platform/hresult_check.h"
#include "windows/application.h"
#include "services/notifications/app_identity.h"
#include "services/notifications/notifications_win.h"
#include "text/text.h"

namespace vorlix::services::notifications {

using Microsoft::WRL::ComPtr;

namespace {

// PKEY_AppUserModel_ID, spelt out so that no GUID library is needed for it.
const PROPERTYKEY app_id_key = {{0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}}, 5};

// The configured app_exe when it is set and shorter than MAX_PATH, else this process's own
// executable. The bound matches the buffer into which shortcut_is_current reads the stored target,
// so the two can be compared whole.
std::wstring target_path() {
  const std::wstring& app = windows::application().app_exe;
  if (!app.empty() && app.size() < MAX_PATH) return app;
  return platform::executable_path();
}

// The stored target and ID match: nothing to do.
bool shortcut_is_current(const std::wstring& file, const std::wstring& target, const std::wstring& id) {
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> persist;
  ComPtr<IPropertyStore> store;
  // A file that is missing or cannot be loaded counts as not current, which is how the first run
  // comes to write it.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))) ||
      FAILED(link.As(&persist)) || FAILED(persist->Load(file.c_str(), STGM_READ)))
    return false;
  wchar_t stored[MAX_PATH] = {};
  // Paths are compared without regard to case, while the ID further down must match exactly.
  if (FAILED(link->GetPath(stored, MAX_PATH, nullptr, SLGP_RAWPATH)) || lstrcmpiW(stored, target.c_str()) != 0)
    return false;
  if (FAILED(link.As(&store))) return false;
  PROPVARIANT value;
  PropVariantInit(&value);
  // The type is checked before pwszVal is read, because the value is a union and another type
  // would put something else there.
  bool same = SUCCEEDED(store->GetValue(app_id_key, &value)) && value.vt == VT_LPWSTR && value.pwszVal &&
              id == value.pwszVal;
  // Frees the string that GetValue allocated, so it must come after the comparison.
  PropVariantClear(&value);
  return same;
}

void write_shortcut(const std::wstring& folder, const std::wstring& file, const std::wstring& target,
                    const std::wstring& id) {
  ComPtr<IShellLinkW> link;
  ComPtr<IPropertyStore> store;
  ComPtr<IPersistFile> persist;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))) ||
      FAILED(link->SetPath(target.c_str())) || FAILED(link.As(&store)))
    return;
  PROPVARIANT value;
  PropVariantInit(&value);
  value.vt = VT_LPWSTR;
  value.pwszVal = const_cast<wchar_t*>(id.c_str());  // not ours to free: no PropVariantClear
  if (FAILED(store->SetValue(app_id_key, value)) || FAILED(store->Commit())) return;
  SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  if (SUCCEEDED(link.As(&persist))) platform::hr_ok(persist->Save(file.c_str(), TRUE), "Save");
}

}  // namespace

void ensure_start_menu_shortcut(const std::wstring& id) {
  wchar_t appdata[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata))) return;
  // Shell links need COM on this thread; an apartment already there is fine.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring folder = std::wstring(appdata) + L"\\Microsoft\\Windows\\Start Menu\\Programs";
  // The ID "vorlix.MyApp" gives the file "MyApp.lnk".
  const std::wstring name = text::utf8_to_utf16(shortcut_name(text::utf16_to_utf8(id)));
  const std::wstring file = folder + L"\\" + name + L".lnk";
  const std::wstring target = target_path();
  if (!shortcut_is_current(file, target, id)) write_shortcut(folder, file, target, id);
  // Balances only a successful CoInitializeEx; a thread already in another apartment mode gained
  // no reference. The helpers' COM pointers are released by now.
  if (SUCCEEDED(com)) CoUninitialize();
}

// Without app_exe nothing is written here, and the shortcut waits for take_identity on the first
// toast attempt.
void ensure_shortcut_at_startup() {
  if (windows::application().app_exe.empty()) return;
  ensure_start_menu_shortcut(app_id());
}

}  // namespace vorlix::services::notifications
