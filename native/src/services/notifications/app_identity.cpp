/*
 * Derives the application ID from the title, and the shortcut name back from the ID, around one
 * shared prefix.
 */
#include "services/notifications/app_identity.h"

namespace vorlix::services::notifications {

namespace {
constexpr std::string_view prefix = "vorlix.";

// Plain range tests ignore the locale and drop bytes above 0x7F whether char is signed or not.
bool kept(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}
}  // namespace

std::string app_user_model_id(std::string_view title) {
  std::string out(prefix);
  // "My App 2" becomes "vorlix.MyApp2".
  for (char c : title)
    if (kept(c)) out.push_back(c);
  if (out.size() == prefix.size()) out += "app";
  return out;
}

std::string shortcut_name(std::string_view id) {
  // The size test keeps substr from throwing on an ID shorter than the prefix.
  return std::string(id.size() > prefix.size() ? id.substr(prefix.size()) : std::string_view{});
}

}  // namespace vorlix::services::notifications
