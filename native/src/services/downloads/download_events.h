// The "DOWNLOAD" wire events: one JSON object per step of a download's life, keys in a
// fixed order, no spaces.
#pragma once
#include <cstdint>
#include <string>

namespace vorlix::services::downloads {

enum class download_state { started, progress, done, failed, cancelled, denied };

struct download_info {
  std::uint64_t id = 0;
  std::string url;
  std::string filename;
  std::string path;  // empty is written as null
};

// "denied", "cancelled", "started", "done".
std::string download_line(const download_info& d, download_state state);
// "progress": a negative byte count reads as 0; a total below 1 (length unknown) as -1.
std::string download_progress_line(const download_info& d, std::int64_t bytes, std::int64_t total);
// "failed" with "download interrupted (<reason>)".
std::string download_failed_line(const download_info& d, int reason);
// "failed" with an error text of the launcher's own.
std::string download_failed_line(const download_info& d, const std::string& error);

// The runtime's interrupt reason for a cancel by the user (reported as "cancelled").
inline constexpr int interrupt_user_canceled = 26;

}  // namespace vorlix::services::downloads
