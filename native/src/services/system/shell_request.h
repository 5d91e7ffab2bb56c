// SHELL: open, reveal or move to the Recycle Bin, and the answers.
#pragma once
#include <string>
#include <string_view>

#include "services/system/answers.h"

namespace vorlix::services::system {

enum class shell_op { open, reveal, trash, unknown };

struct shell_request {
  shell_op op = shell_op::unknown;
  std::string target;
};

shell_request parse_shell_request(std::string_view rest);

// The kind of volume an item lives on, as the system names it (GetDriveType numbers).
enum class volume_kind { unknown = 0, no_root = 1, removable = 2, fixed = 3, remote = 4, cdrom = 5, ramdisk = 6 };

// Only local fixed volumes have a Recycle Bin. Elsewhere (network shares, removable
// drives, ...) a silent "move to the Recycle Bin" deletes the item for good.
bool recycle_bin_takes(volume_kind kind);

// {"ok":false,"error":"cannot open (N)"}
std::string cannot_open_answer(long long result);

inline constexpr const char* shell_ok_answer = "{\"ok\":true}";
inline constexpr const char* no_such_file_answer = "{\"ok\":false,\"error\":\"no such file\"}";
inline constexpr const char* trash_failed_answer = "{\"ok\":false,\"error\":\"trash failed\"}";

}  // namespace vorlix::services::system
