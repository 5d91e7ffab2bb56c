// DLG: one modal dialog per command, its answer through the reply routing ("q" ids
// become GOT lines, page call ids settle the page's promise).
#include <windows.h>

#include "bridge/reply_routing.h"
#include "windows/application.h"
#include "services/dialogs/dialog_request.h"
#include "services/dialogs/dialogs_win.h"
#include "windows/host_subclass_win.h"

namespace vorlix::services::dialogs {

namespace {

std::string answer_of(const dialog_args& a) {
  // An empty field list gives an empty word, which kind_of turns into the single-file open dialog.
  const dialog_kind kind = kind_of(a.fields.empty() ? std::string() : a.fields[0]);
  const std::string& title = windows::application().title;
  switch (kind) {
    case dialog_kind::alert:
    case dialog_kind::confirm: {
      const bool confirm = kind == dialog_kind::confirm;
      button_labels labels = labels_of(kind, a);
      // For an alert labels_of leaves the cancel label empty, matching a box that has only an OK
      // button.
      int pressed = message_box(windows::host_window(), message_box_text(a.arg(0), a.arg(1), title), title,
                                confirm ? (MB_ICONQUESTION | MB_OKCANCEL) : MB_ICONINFORMATION, labels.ok,
                                labels.cancel);
      // An alert answers true however it was closed. A confirm is true only for OK, so Cancel,
      // closing the box or a box that could not be shown (0) all answer false.
      return bool_answer(!confirm || pressed == IDOK);
    }
    case dialog_kind::prompt:
      // The arguments are message, default text, OK label and Cancel label. An empty message falls
      // back to the application title, and the null owner selects the host window.
      return text_answer(run_prompt(a.arg(0).empty() ? title : a.arg(0), a.arg(1), nullptr, a.arg(2), a.arg(3)));
    case dialog_kind::save:
      // Only saving passes on a second argument, the suggested file name.
      return run_file_dialog(true, false, false, a.arg(0), a.arg(1));
    case dialog_kind::open_multi:
      return run_file_dialog(false, false, true, a.arg(0), {});
    case dialog_kind::folder:
      return run_file_dialog(false, true, false, {}, {});
    case dialog_kind::open:
      return run_file_dialog(false, false, false, a.arg(0), {});
  }
  return "null";
}

}  // namespace

void run_dialog(const std::string& id, const std::vector<std::string>& fields) {
  // The dialog runs to its end while this argument is evaluated, so the reply is routed after it
  // has closed.
  bridge::route_reply(id, 0, answer_of(dialog_args{fields}));
}

}  // namespace vorlix::services::dialogs
