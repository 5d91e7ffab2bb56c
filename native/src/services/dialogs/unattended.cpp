/*
 * Decides how dialogs are answered in test runs, without touching a window: callers pass in which
 * buttons exist and do the pressing. A plain setting goes through unattended_button; a named
 * answer goes through step_for and press_for, which weaken the answer each time the same dialog is
 * still there.
 */
#include "services/dialogs/unattended.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace vorlix::services::dialogs {

std::optional<unattended_answer> unattended_answer_of(const char* value) {
  if (!value) return std::nullopt;
  std::size_t n = std::strlen(value);
  if (n == 0 || n > 15) return std::nullopt;
  // The match is exact, so "OK" in capitals dismisses.
  return std::string_view(value, n) == "ok" ? unattended_answer::accept : unattended_answer::dismiss;
}

// A lone button is pressed whatever the answer: dismissing a box with only OK returns 1.
int unattended_button(unattended_answer answer, bool has_ok, bool has_cancel) {
  constexpr int ok = 1, cancel = 2;
  if (answer == unattended_answer::accept) return has_ok ? ok : has_cancel ? cancel : 0;
  return has_cancel ? cancel : has_ok ? ok : 0;
}

std::optional<named_answer> named_answer_of(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value == "yes") return named_answer{true, {}, std::string(value)};
  if (value == "no") return named_answer{false, {}, std::string(value)};
  named_answer out;
  out.whole = std::string(value);
  // "a||b" gives "a" and "b": the empty piece between the bars is skipped. After a trailing bar
  // start equals the size, which substr still accepts.
  for (std::size_t start = 0;;) {
    const std::size_t bar = value.find('|', start);
    std::string_view piece = value.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (!piece.empty()) out.texts.emplace_back(piece);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (out.texts.empty()) return std::nullopt;  // only separators
  return out;
}

std::string field_text(const named_answer& answer, bool file_dialog) {
  if (!file_dialog) return answer.whole;
  // "a|" types a in a file dialog, but stays "a|" in a prompt.
  if (answer.texts.size() == 1) return answer.texts.front();
  std::string out;
  for (const std::string& t : answer.texts) {
    if (!out.empty()) out += ' ';
    out += '"' + t + '"';
  }
  return out;
}

int named_button(bool affirmative, const button_set& b) {
  // Standard ids: IDOK 1, IDCANCEL 2, IDABORT 3, IDRETRY 4, IDIGNORE 5, IDYES 6, IDNO 7,
  // IDTRYAGAIN 10, IDCONTINUE 11.
  const std::pair<bool, int> yes_first[] = {{b.ok, 1},    {b.yes, 6},        {b.retry, 4},  {b.try_again, 10},
                                            {b.continue_, 11}, {b.ignore, 5}, {b.cancel, 2}, {b.no, 7},
                                            {b.abort, 3}};
  const std::pair<bool, int> no_first[] = {{b.cancel, 2},    {b.no, 7},  {b.abort, 3},    {b.ignore, 5},
                                           {b.continue_, 11}, {b.ok, 1}, {b.yes, 6},      {b.retry, 4},
                                           {b.try_again, 10}};
  // The first button present wins, so order is preference: with Abort, Retry and Ignore, yes gives
  // 4 and no gives 3.
  for (const auto& [present, id] : affirmative ? yes_first : no_first)
    if (present) return id;
  return 0;
}

unattended_step step_for(int times_acted) {
  switch (times_acted) {
    case 0: return unattended_step::answer;
    case 1: return unattended_step::dismiss;
    case 2: return unattended_step::close;
    default: return unattended_step::leave;
  }
}

// For "yes" on a Yes/No box, successive steps give 6, 7, 0 and then nothing. 0 and nothing must
// stay distinct, since 0 closes the dialog.
std::optional<int> press_for(unattended_step step, bool affirmative, const button_set& buttons) {
  switch (step) {
    case unattended_step::answer: return named_button(affirmative, buttons);
    case unattended_step::dismiss: return named_button(false, buttons);
    case unattended_step::close: return 0;
    case unattended_step::leave: break;
  }
  return std::nullopt;
}

}  // namespace vorlix::services::dialogs
