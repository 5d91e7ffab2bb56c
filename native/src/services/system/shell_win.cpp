// Open with the default program, reveal in the file manager, move to the Recycle Bin.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "services/system/shell_request.h"
#include "services/system/system_commands.h"
#include "text/text.h"
#include "windows/host_subclass_win.h"

namespace vorlix::services::system {

namespace {

std::string open(const std::wstring& target) {
  auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32 ? std::string(shell_ok_answer) : cannot_open_answer(result);
}

std::string reveal(const std::wstring& target) {
  PIDLIST_ABSOLUTE item = ILCreateFromPathW(target.c_str());
  if (!item) return no_such_file_answer;
  SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
  ILFree(item);
  return shell_ok_answer;
}

std::wstring full_path(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring out(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, out.data(), nullptr);
  out.resize(n);
  return out;
}

volume_kind volume_of(const std::wstring& path) {
  std::vector<wchar_t> root(path.size() + 2);
  if (!GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) return volume_kind::unknown;
  return static_cast<volume_kind>(GetDriveTypeW(root.data()));
}

std::string trash(const std::wstring& target) {
  if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) return no_such_file_answer;
  // The Recycle Bin keeps only fully qualified paths; with any other path the operation
  // deletes for good. So does a volume without a Recycle Bin, silently.
  std::wstring path = full_path(target);
  if (path.empty() || !recycle_bin_takes(volume_of(path))) return trash_failed_answer;
  path.push_back(L'\0');  // the list ends with a second NUL
  SHFILEOPSTRUCTW op{};
  op.hwnd = windows::host_window();
  op.wFunc = FO_DELETE;
  op.pFrom = path.c_str();
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
  if (SHFileOperationW(&op) != 0 || op.fAnyOperationsAborted) return trash_failed_answer;
  return shell_ok_answer;
}

}  // namespace

std::string run_shell(std::string_view rest) {
  shell_request r = parse_shell_request(rest);
  std::wstring target = text::utf8_to_utf16(r.target);
  switch (r.op) {
    case shell_op::open: return open(target);
    case shell_op::reveal: return reveal(target);
    case shell_op::trash: return trash(target);
    case shell_op::unknown: break;
  }
  return unknown_op_answer;
}

}  // namespace vorlix::services::system
