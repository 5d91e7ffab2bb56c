// The "ask" policy's save dialog. It starts in the Downloads folder with the suggested
// name filled in; the dialog itself asks before replacing an existing file.
#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <memory>

#include "services/downloads/downloads_win.h"
#include "text/text.h"
#include "platform/hresult_check.h"
#include "platform/win_strings.h"

namespace vorlix::services::downloads {

std::string ask_save_path(HWND owner, const std::string& suggested_name, const std::string& folder) {
  using Microsoft::WRL::ComPtr;
  ComPtr<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)))) return {};
  platform::hr_ok(dialog->SetFileName(text::utf8_to_utf16(suggested_name).c_str()), "SetFileName");
  ComPtr<IShellItem> start;
  if (!folder.empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(text::utf8_to_utf16(folder).c_str(), nullptr, IID_PPV_ARGS(&start))))
    platform::hr_ok(dialog->SetFolder(start.Get()), "SetFolder");
  if (FAILED(dialog->Show(owner))) return {};
  ComPtr<IShellItem> chosen;
  if (FAILED(dialog->GetResult(&chosen)) || !chosen) return {};
  return text::com_string_to_utf8([&](LPWSTR* path) { return chosen->GetDisplayName(SIGDN_FILESYSPATH, path); });
}

}  // namespace vorlix::services::downloads
