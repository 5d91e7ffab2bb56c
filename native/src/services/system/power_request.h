// POWER: what the UI thread asks of the system's sleep rules.
#pragma once
#include <string_view>

namespace vorlix::services::system {

struct power_request {
  bool keep_system = false;   // "on"
  bool keep_display = false;  // "on" and "1"
};

// Anything but "on" (or nothing) ends an earlier request.
power_request parse_power_request(std::string_view rest);

inline constexpr const char* power_ok_answer = "{\"ok\":true}";
inline constexpr const char* power_failed_answer = "{\"ok\":false}";

}  // namespace vorlix::services::system
