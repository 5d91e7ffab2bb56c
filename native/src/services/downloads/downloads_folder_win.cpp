#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "services/downloads/download_names.h"
#include "services/downloads/downloads_win.h"
#include "text/text.h"
#include "platform/win_strings.h"

namespace vorlix::services::downloads {

std::string downloads_folder_path() {
  PWSTR known = nullptr;
  HRESULT hr = SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &known);
  std::unique_ptr<wchar_t, text::co_task_free> owned(known);
  std::string folder = SUCCEEDED(hr) && known ? text::utf16_to_utf8(known) : std::string();
  wchar_t profile[260];
  DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, 260);
  std::string user = n > 0 && n < 260 ? text::utf16_to_utf8(std::wstring_view(profile, n)) : std::string();
  return downloads_folder(folder, user);
}

}  // namespace vorlix::services::downloads
