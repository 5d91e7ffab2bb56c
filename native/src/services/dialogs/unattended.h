// Unattended answering of dialogs in test runs: which button to press, and what to type.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::services::dialogs {

enum class unattended_answer { accept, dismiss };

// From VORLIX_TEST_AUTODLG (null when unset): off when unset, empty or longer than 15
// bytes; "ok" accepts, anything else dismisses.
std::optional<unattended_answer> unattended_answer_of(const char* value);

// The button id to click (1 OK, 2 Cancel), or 0 when the dialog has neither (then it is
// closed).
int unattended_button(unattended_answer answer, bool has_ok, bool has_cancel);

inline constexpr int unattended_poll_ms = 200;
inline constexpr int unattended_pause_ms = 400;

// VORLIX_TEST_AUTODLG_ANSWER: "yes" or "no" presses the affirmative or the negative
// button of every dialog; anything else is text (a path, a folder, a prompt's answer,
// or several paths separated by "|", which no file name holds) typed into the dialog's
// text field before the affirmative button is pressed. Off when empty.
struct named_answer {
  bool affirmative = true;
  std::vector<std::string> texts;  // empty for "yes" and "no"
  std::string whole;               // the value as given
};
std::optional<named_answer> named_answer_of(std::string_view value);

// What goes into the text field. A file dialog's: one text as it is; several as the
// multiple-selection form, each in double quotes, separated by a space. Any other
// field (a prompt's) takes the value as given, "|" and quotes included.
std::string field_text(const named_answer& answer, bool file_dialog);

// The buttons a dialog can carry, by their standard ids.
struct button_set {
  bool ok = false, cancel = false, abort = false, retry = false, ignore = false, yes = false, no = false,
       try_again = false, continue_ = false;
};

// The id to press for an affirmative or negative answer: the closest button of that
// meaning, else any other button (so every box ends), 0 only for a box without buttons.
int named_button(bool affirmative, const button_set& buttons);

// A dialog still there after being answered refused the answer (a name the file dialog
// will not take, say): it is asked again in a weaker way, then left alone, so nothing
// loops. By the number of times it was acted on before.
enum class unattended_step { answer, dismiss, close, leave };
unattended_step step_for(int times_acted);

// What a step does to a dialog: the id of the button to press, 0 to close it, nothing
// when it is left alone. Taking an answer back always presses the negative button.
std::optional<int> press_for(unattended_step step, bool affirmative, const button_set& buttons);

}  // namespace vorlix::services::dialogs
