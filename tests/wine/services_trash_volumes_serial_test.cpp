// "trash" on volumes without a Recycle Bin: the item stays and the answer says so. Wine's
// mount manager gives the prefix a drive letter of a chosen kind for the test; that is
// prefix-wide, so the test runs alone.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "services/system/system_commands.h"
#include "text/text.h"

namespace {

// The mount manager's request for a drive letter backed by a Unix folder.
struct unix_drive_request {
  ULONG size;
  ULONG type;
  ULONG fs_type;
  DWORD serial;
  ULONGLONG unix_dev;
  WCHAR letter;
  USHORT mount_point_offset;
  USHORT device_offset;
  USHORT label_offset;
};
constexpr DWORD define_unix_drive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

// A drive letter of one kind while it lives; the letter goes away with it.
class test_drive {
 public:
  test_drive(UINT type, const std::string& unix_folder) {
    for (wchar_t l = L'r'; l <= L'y' && !letter_; ++l) {
      wchar_t root[] = {l, L':', L'\\', 0};
      if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR && define(l, type, unix_folder.c_str())) letter_ = l;
    }
  }
  ~test_drive() {
    if (letter_) define(letter_, DRIVE_NO_ROOT_DIR, nullptr);
  }
  wchar_t letter() const { return letter_; }

 private:
  static bool define(wchar_t letter, UINT type, const char* unix_folder) {
    HANDLE mgr = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (mgr == INVALID_HANDLE_VALUE) return false;
    std::size_t len = sizeof(unix_drive_request) + (unix_folder ? std::strlen(unix_folder) + 1 : 0);
    std::vector<char> buffer(len);
    auto* r = reinterpret_cast<unix_drive_request*>(buffer.data());
    r->size = static_cast<ULONG>(len);
    r->type = type;
    r->letter = letter;
    if (unix_folder) {
      std::memcpy(buffer.data() + sizeof *r, unix_folder, std::strlen(unix_folder) + 1);
      r->mount_point_offset = sizeof *r;
    }
    BOOL ok = DeviceIoControl(mgr, define_unix_drive, buffer.data(), static_cast<DWORD>(len), nullptr, 0, nullptr, nullptr);
    CloseHandle(mgr);
    return ok != FALSE;
  }
  wchar_t letter_ = 0;
};

// A fresh folder under the Windows temp folder, and its Unix name.
std::wstring fresh_folder(std::string& unix_name) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring dir = std::wstring(tmp) + L"vorlix-vol-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                     std::to_wstring(GetTickCount64());
  CreateDirectoryW(dir.c_str(), nullptr);
  using to_unix_fn = char*(__cdecl*)(LPCWSTR);
  auto to_unix = reinterpret_cast<to_unix_fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (char* u = to_unix ? to_unix(dir.c_str()) : nullptr) {
    unix_name = u;
    HeapFree(GetProcessHeap(), 0, u);
  }
  return dir;
}

}  // namespace

TEST(SystemShellVolumes, NoRecycleBinMeansTheItemStays) {
  for (UINT type : {static_cast<UINT>(DRIVE_REMOVABLE), static_cast<UINT>(DRIVE_REMOTE)}) {
    std::string unix_folder;
    std::wstring dir = fresh_folder(unix_folder);
    ASSERT_FALSE(unix_folder.empty()) << "not running under Wine";
    test_drive drive(type, unix_folder);
    ASSERT_NE(drive.letter(), 0) << "no drive letter";
    std::wstring root = std::wstring(1, drive.letter()) + L":\\";
    ASSERT_EQ(GetDriveTypeW(root.c_str()), type);

    std::wstring file = root + L"keep.txt";
    HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    std::string wire_path = vorlix::text::utf16_to_utf8(file);
    std::string escaped;
    for (char c : wire_path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);

    EXPECT_EQ(vorlix::services::system::run_shell("trash\t" + escaped), R"j({"ok":false,"error":"trash failed"})j")
        << "drive type " << type;
    EXPECT_NE(GetFileAttributesW((dir + L"\\keep.txt").c_str()), INVALID_FILE_ATTRIBUTES) << "drive type " << type;
    DeleteFileW((dir + L"\\keep.txt").c_str());
    RemoveDirectoryW(dir.c_str());
  }
}
