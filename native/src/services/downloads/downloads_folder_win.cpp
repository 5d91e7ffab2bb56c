#include <windows.h>
#include <shlobj.h>

#include <memory>

#include "services/downloads/download_names.h"
#include "services/downloads/downloads_win.h"
#include "text/text.h"
#include "platform/win_strings.h"

namespace vorlix::services::downloads {

namespace {

// A known folder's path, or empty when the shell does not know it.
std::string known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::unique_ptr<wchar_t, text::co_task_free> owned(path);
  return SUCCEEDED(hr) && path ? text::utf16_to_utf8(path) : std::string();
}

}  // namespace

// The profile comes from the shell too, not from the environment the launcher was given.
std::string downloads_folder_path() {
  return downloads_folder(known_folder(FOLDERID_Downloads), known_folder(FOLDERID_Profile));
}

}  // namespace vorlix::services::downloads
