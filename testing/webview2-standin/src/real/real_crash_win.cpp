// A real page's renderer that died (Target.targetCrashed) is reported as ProcessFailed,
// render process exited, with the browser's reason and exit code.
#include "objects.h"
#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

class failed_args : public com_object<notimpl_ICoreWebView2ProcessFailedEventArgs2> {
 public:
  failed_args(COREWEBVIEW2_PROCESS_FAILED_REASON reason, int code) : reason_(reason), code_(code) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ProcessFailedEventArgs, &IID_ICoreWebView2ProcessFailedEventArgs2});
  }
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* v) override {
    return out_value(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED, v);
  }
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* v) override { return out_value(reason_, v); }
  HRESULT STDMETHODCALLTYPE get_ExitCode(int* v) override { return out_value(code_, v); }
  HRESULT STDMETHODCALLTYPE get_ProcessDescription(LPWSTR* v) override { return out_string(L"", v); }

 private:
  COREWEBVIEW2_PROCESS_FAILED_REASON reason_;
  int code_;
};

void on_crash(page& p, const std::string& method, const json& params) {
  if (method != "Target.targetCrashed") return;
  const std::string& status = params["status"].str();
  auto reason = status == "killed"         ? COREWEBVIEW2_PROCESS_FAILED_REASON_TERMINATED
                : status == "oom"          ? COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY
                : status == "failed to launch" ? COREWEBVIEW2_PROCESS_FAILED_REASON_LAUNCH_FAILED
                                           : COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED;
  view* v = p.record().live_view;
  if (!v) return;
  ComPtr<view> keep(v);
  ComPtr<failed_args> args = make<failed_args>(reason, static_cast<int>(params["errorCode"].integer()));
  v->note("ProcessFailed");
  v->ProcessFailed_.raise(static_cast<ICoreWebView2*>(v), static_cast<ICoreWebView2ProcessFailedEventArgs*>(args.Get()));
}

const bool registered = (page::add_feature("Target.targetCrashed", on_crash), true);

}  // namespace

}  // namespace vorlix::standin::real
