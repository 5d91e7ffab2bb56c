// What a DLG command asks for and the exact JSON each kind answers with.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::services::dialogs {

enum class dialog_kind { alert, confirm, prompt, save, open_multi, folder, open };

// Any word not listed is a single-file open dialog.
dialog_kind kind_of(std::string_view word);

// The DLG fields after the kind: a0, a1, ... (missing ones are empty).
struct dialog_args {
  std::vector<std::string> fields;  // fields[0] is the kind
  const std::string& arg(std::size_t i) const;
};

// The message (or the app title when empty), a blank line and the detail when there is one.
std::string message_box_text(std::string_view message, std::string_view detail, std::string_view app_title);

// Answers, as JSON text.
std::string bool_answer(bool value);
std::string text_answer(const std::optional<std::string>& value);  // a string or null
std::string paths_answer(const std::optional<std::vector<std::string>>& paths);  // an array or null

// A confirm's or alert's labels: the Cancel label only counts for confirm.
struct button_labels {
  std::string ok, cancel;
  bool plain() const { return ok.empty() && cancel.empty(); }
};
button_labels labels_of(dialog_kind kind, const dialog_args& args);

}  // namespace vorlix::services::dialogs
