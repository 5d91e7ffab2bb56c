/*
 * Looks a permission name up in a fixed list and picks one of two ready-made JSON replies.
 */
#include "webviews/permissions/permission_reply.h"

#include <array>

namespace vorlix::webviews {

std::string permission_reply(std::string_view name) {
  static constexpr std::array<std::string_view, 5> granted = {"accessibility", "screen", "notifications",
                                                              "microphone", "camera"};
  // The match is exact, so "Camera" or an empty name ends up unsupported.
  for (auto kind : granted)
    if (name == kind) return "{\"status\":\"granted\"}";
  return "{\"status\":\"unsupported\"}";
}

}  // namespace vorlix::webviews
