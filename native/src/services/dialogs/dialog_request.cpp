/*
 * Interprets the fields of a DLG command and writes its answers as JSON text. It shows no dialog
 * itself: the caller picks the kind and arguments here, runs the dialog, then passes the result
 * back to be formatted.
 */
#include "services/dialogs/dialog_request.h"

#include "text/text.h"

namespace vorlix::services::dialogs {

dialog_kind kind_of(std::string_view w) {
  if (w == "alert") return dialog_kind::alert;
  if (w == "confirm") return dialog_kind::confirm;
  if (w == "prompt") return dialog_kind::prompt;
  if (w == "save") return dialog_kind::save;
  if (w == "openmulti") return dialog_kind::open_multi;
  if (w == "dir") return dialog_kind::folder;
  return dialog_kind::open;
}

const std::string& dialog_args::arg(std::size_t i) const {
  // Static, so the reference returned for a missing argument stays valid after the call.
  static const std::string empty;
  // Skips the kind: with fields "alert" and "Hi", arg(0) is "Hi" and arg(1) is empty.
  return i + 1 < fields.size() ? fields[i + 1] : empty;
}

std::string message_box_text(std::string_view message, std::string_view detail, std::string_view app_title) {
  std::string out(message.empty() ? app_title : message);
  if (!detail.empty()) {
    out += "\n\n";
    out += detail;
  }
  return out;
}

std::string bool_answer(bool value) { return value ? "true" : "false"; }

std::string text_answer(const std::optional<std::string>& value) {
  // A cancelled prompt gives a bare null, while an empty entry gives a quoted empty string.
  return value ? text::json_quote(*value) : "null";
}

std::string paths_answer(const std::optional<std::vector<std::string>>& paths) {
  // No result gives null, but a present, empty list gives "[]".
  if (!paths) return "null";
  std::string out = "[";
  for (std::size_t i = 0; i < paths->size(); ++i) {
    if (i) out += ",";
    out += text::json_quote((*paths)[i]);
  }
  return out + "]";
}

button_labels labels_of(dialog_kind kind, const dialog_args& args) {
  return {args.arg(2), kind == dialog_kind::confirm ? args.arg(3) : std::string()};
}

}  // namespace vorlix::services::dialogs
