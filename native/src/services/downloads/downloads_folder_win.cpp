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
  return text::com_string_to_utf8([&](LPWSTR* path) { return SHGetKnownFolderPath(id, 0, nullptr, path); });
}

}  // namespace

// The profile comes from the shell too, not from the environment the launcher was given.
std::string downloads_folder_path() {
  return downloads_folder(known_folder(FOLDERID_Downloads), known_folder(FOLDERID_Profile));
}

}  // namespace vorlix::services::downloads
