// Script dialogs of a real page: Page.javascriptDialogOpening raises ScriptDialogOpening
// while the host has the runtime's own dialogs off; the answer (at once, or when the
// deferral completes) goes back with Page.handleJavaScriptDialog.
#include "args.h"
#include "objects.h"
#include "raised.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

class dialog_args : public com_object<notimpl_ICoreWebView2ScriptDialogOpeningEventArgs>, public deferrable {
 public:
  using answer_fn = std::function<void(bool accept, const std::wstring& text)>;
  dialog_args(std::wstring uri, COREWEBVIEW2_SCRIPT_DIALOG_KIND kind, std::wstring message, std::wstring default_text,
              answer_fn answer)
      : uri_(std::move(uri)), kind_(kind), message_(std::move(message)), default_(std::move(default_text)),
        answer_(std::move(answer)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ScriptDialogOpeningEventArgs});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return out_string(uri_, v); }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* v) override { return out_value(kind_, v); }
  HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* v) override { return out_string(message_, v); }
  HRESULT STDMETHODCALLTYPE Accept() override {
    accepted_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* v) override { return out_string(default_, v); }
  HRESULT STDMETHODCALLTYPE get_ResultText(LPWSTR* v) override { return out_string(result_, v); }
  HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR v) override {
    result_ = v ? v : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override {
    return take_deferral(out, [this] { finish(); });
  }
  void finish() {
    if (answered_) return;
    answered_ = true;
    answer_(accepted_, result_);
    ComPtr<dialog_args> last;
    last.Swap(self_);  // may be the last reference: freed when this returns
  }
  // Alive until answered, whoever holds the deferral.
  void keep_alive(ComPtr<dialog_args> self) { self_ = std::move(self); }

 private:
  std::wstring uri_;
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind_;
  std::wstring message_, default_, result_;
  answer_fn answer_;
  ComPtr<dialog_args> self_;
  bool accepted_ = false;
  bool answered_ = false;
};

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
  v->note("ScriptDialogOpening");
  v->ScriptDialogOpening_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2ScriptDialogOpeningEventArgs*>(args.Get()));
  args->keep_alive(args);
  dialog_args* a = args.Get();
  a->after_handlers([a] { a->finish(); });
}

const bool registered = (page::add_feature("Page.javascriptDialog", on_dialog), true);

}  // namespace

}  // namespace vorlix::standin::real
