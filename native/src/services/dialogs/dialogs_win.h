// The native dialogs, modal on the UI thread: message boxes (with relabelled buttons),
// the one-line prompt, the file and folder dialogs, the page's script dialogs and the
// unattended answering of tests.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "windows/hooks.h"

namespace vorlix::services::dialogs {

// DLG: runs the dialog and hands its answer to the reply routing.
void run_dialog(const std::string& id, const std::vector<std::string>& fields);

// A message box; non-empty labels replace the OK and Cancel texts (the box widens when
// they do not fit). Returns the button id, 0 when the box could not be shown.
int message_box(HWND owner, const std::string& text, const std::string& caption, UINT type,
                const std::string& ok_label = {}, const std::string& cancel_label = {});

// The prompt dialog; empty labels mean "OK" and "Cancel", no owner the host window, an
// empty caption the application title. The entered text when OK was pressed.
std::optional<std::string> run_prompt(const std::string& message, const std::string& default_text, HWND owner,
                                      const std::string& ok_label = {}, const std::string& cancel_label = {},
                                      const std::string& caption = {});

// Marks the launcher's own prompt while it is shown (a window property), so unattended
// answers type a text into it as it is, not in the file dialogs' form.
inline constexpr wchar_t prompt_property[] = L"vorlix.prompt";

// The file dialogs' answers as JSON (a path, an array of paths, or null).
std::string run_file_dialog(bool save, bool folder, bool multiple, const std::string& types,
                            const std::string& suggested_name);

// Web view step: the page's alert, confirm, prompt and leave-page dialogs.
void attach_script_dialogs(const windows::webview_context& context);
// A window's teardown, and the shutdown before the web views go: their page dialogs end
// unanswered, each deferral completed once.
void end_script_dialogs_of(HWND hwnd, const std::string& window_id);
void end_script_dialogs();

// VORLIX_TEST_AUTODLG and VORLIX_TEST_AUTODLG_ANSWER as the configuration read them
// (a named answer, when there is one, decides); then the start-up step that starts the
// answering thread when they ask for one.
void set_unattended_setting(std::string value, std::string named_answer);
void start_unattended_answers();

}  // namespace vorlix::services::dialogs
