// Script dialogs of a real page: Page.javascriptDialogOpening raises ScriptDialogOpening
// while the host has the runtime's own dialogs off; the answer (at once, or when the
// deferral completes) goes back with Page.handleJavaScriptDialog.
#include "dialog_args.h"
#include "objects.h"
#include "raised.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

void on_dialog(page& p, const std::string& method, const json& params) {
  if (method != "Page.javascriptDialogOpening") return;
  auto kind = static_cast<COREWEBVIEW2_SCRIPT_DIALOG_KIND>(
      enum_field(params["type"], {"alert", "confirm", "prompt", "beforeunload"}, 0));
  std::shared_ptr<page> self = p.shared_from_this();
  auto answer = [self](bool accept, const std::wstring& text) {
    json reply = json::make_object();
    reply.set("accept", json::from_bool(accept));
    reply.set("promptText", json::from_string(utf8(text)));
    self->command("Page.handleJavaScriptDialog", reply);
    self->release();
  };
  webview_record& r = p.record();
  view* v = r.live_view;
  if (!v || r.settings["AreDefaultScriptDialogsEnabled"].boolean()) {
    // The runtime's own dialog, closed as a user would: OK on an alert or a leave-page
    // question, Cancel on a confirm or prompt.
    answer(kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT || kind == COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD, L"");
    return;
  }
  ComPtr<view> keep(v);
  ComPtr<dialog_args> args = make<dialog_args>(wide(from_browser(params["url"].str())), kind,
                                               wide(params["message"].str()), wide(params["defaultPrompt"].str()), answer);
  args->keep_alive();  // before the handlers: one may complete a deferral inside
  v->note("ScriptDialogOpening");
  v->ScriptDialogOpening_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2ScriptDialogOpeningEventArgs*>(args.Get()));
  args->handlers_done();
}

const bool registered = (page::add_feature("Page.javascriptDialog", on_dialog), true);

}  // namespace

}  // namespace vorlix::standin::real
