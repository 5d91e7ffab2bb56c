/*
 * Connects the dialogs to the program's events: a DLG command opens one on the UI thread, web
 * views get script dialog handlers, a closed window ends its page dialogs, and unattended
 * answering starts once the main window is ready.
 */
#include "windows/feature.h"

#include "services/dialogs/dialogs_win.h"
#include "services/dialogs/records.h"

namespace vorlix::services::dialogs {

namespace {

void run(dlg& r, wire::engine_base*) { run_dialog(r.id, r.fields); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks& hooks) {
  commands.on_ui<dlg, &run>("DLG");
  hooks.on_webview(windows::webview_step::page_requests, &attach_script_dialogs);
  hooks.on_window_closed(&end_script_dialogs_of);
  hooks.on_startup(windows::startup_step::main_window_ready, &start_unattended_answers);
}

}  // namespace vorlix::services::dialogs
