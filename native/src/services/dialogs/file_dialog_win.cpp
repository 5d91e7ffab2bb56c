// The common item dialogs: open one file, open several, save, pick a folder.
#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <memory>

#include "services/dialogs/dialog_request.h"
#include "services/dialogs/dialogs_win.h"
#include "services/dialogs/file_types.h"
#include "text/text.h"
#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "windows/host_subclass_win.h"

namespace vorlix::services::dialogs {

using Microsoft::WRL::ComPtr;

namespace {

std::optional<std::string> path_of(IShellItem* item) {
  text::co_task_string path;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, path.put())) || !path) return std::nullopt;
  return text::utf16_to_utf8(path.get());
}

std::optional<std::vector<std::string>> all_paths(IFileDialog* dialog) {
  ComPtr<IFileOpenDialog> open;
  ComPtr<IShellItemArray> items;
  DWORD count = 0;
  // Each call needs the object obtained by the one before it, and the short-circuit stops at the
  // first failure.
  if (FAILED(dialog->QueryInterface(IID_PPV_ARGS(&open))) || FAILED(open->GetResults(&items)) ||
      FAILED(items->GetCount(&count)))
    return std::nullopt;
  std::vector<std::string> out;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IShellItem> item;
    if (FAILED(items->GetItemAt(i, &item))) continue;
    if (auto p = path_of(item.Get())) out.push_back(std::move(*p));  // items without a path are left out
  }
  return out;
}

}  // namespace

std::string run_file_dialog(bool save, bool folder, bool multiple, const std::string& types,
                            const std::string& suggested_name) {
  ComPtr<IFileDialog> dialog;
  if (FAILED(CoCreateInstance(save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&dialog))))
    return "null";
  FILEOPENDIALOGOPTIONS options = 0;
  platform::hr_ok(dialog->GetOptions(&options), "GetOptions");
  if (folder) options |= FOS_PICKFOLDERS;
  if (multiple) options |= FOS_ALLOWMULTISELECT;
  platform::hr_ok(dialog->SetOptions(options), "SetOptions");

  if (!folder) {
    file_types t = file_types_of(types);
    if (!t.pattern.empty()) {
      const std::wstring pattern = text::utf8_to_utf16(t.pattern);
      const COMDLG_FILTERSPEC filters[] = {{pattern.c_str(), pattern.c_str()}, {L"All files", L"*.*"}};
      platform::hr_ok(dialog->SetFileTypes(2, filters), "SetFileTypes");
      platform::hr_ok(dialog->SetFileTypeIndex(1), "SetFileTypeIndex");
      if (save) platform::hr_ok(dialog->SetDefaultExtension(text::utf8_to_utf16(t.default_extension).c_str()),
                                "SetDefaultExtension");
    }
  }
  if (save && !suggested_name.empty()) platform::hr_ok(dialog->SetFileName(text::utf8_to_utf16(suggested_name).c_str()),
                                                       "SetFileName");

  if (FAILED(dialog->Show(windows::host_window()))) return "null";  // cancelled too
  if (multiple) return paths_answer(all_paths(dialog.Get()));
  ComPtr<IShellItem> result;
  if (FAILED(dialog->GetResult(&result))) return "null";
  return text_answer(path_of(result.Get()));
}

}  // namespace vorlix::services::dialogs
