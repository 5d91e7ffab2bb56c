// The "ask" policy's save dialog. It starts in the Downloads folder with the suggested
// name filled in; the dialog itself asks before replacing an existing file.
#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <memory>

#include "services/downloads/downloads_win.h"
#include "text/text.h"
#include "platform/win_strings.h"

namespace vorlix::services::downloads {

std::string ask_save_path(HWND owner, const std::string& suggested_name, const std::string& folder) {
  using Microsoft::WRL::ComPtr;
  ComPtr<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)))) return {};
  dialog->SetFileName(text::utf8_to_utf16(suggested_name).c_str());
  ComPtr<IShellItem> start;
  if (!folder.empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(text::utf8_to_utf16(folder).c_str(), nullptr, IID_PPV_ARGS(&start))))
    dialog->SetFolder(start.Get());
  if (FAILED(dialog->Show(owner))) return {};
  ComPtr<IShellItem> chosen;
  if (FAILED(dialog->GetResult(&chosen)) || !chosen) return {};
  PWSTR path = nullptr;
  HRESULT hr = chosen->GetDisplayName(SIGDN_FILESYSPATH, &path);
  std::unique_ptr<wchar_t, text::co_task_free> owned(path);
  return SUCCEEDED(hr) && path ? text::utf16_to_utf8(path) : std::string();
}

}  // namespace vorlix::services::downloads
