/*
 * Decides how a test run answers a dialog: the setting becomes an answer, and the answer picks
 * among the buttons present.
 */
#include "services/dialogs/unattended.h"

#include <cstring>

namespace vorlix::services::dialogs {

std::optional<unattended_answer> unattended_answer_of(const char* value) {
  if (!value) return std::nullopt;
  std::size_t n = std::strlen(value);
  if (n == 0 || n > 15) return std::nullopt;
  return std::string_view(value, n) == "ok" ? unattended_answer::accept : unattended_answer::dismiss;
}

int unattended_button(unattended_answer answer, bool has_ok, bool has_cancel) {
  constexpr int ok = 1, cancel = 2;
  // The other button stands in when the preferred one is absent.
  if (answer == unattended_answer::accept) return has_ok ? ok : has_cancel ? cancel : 0;
  return has_cancel ? cancel : has_ok ? ok : 0;
}

}  // namespace vorlix::services::dialogs
