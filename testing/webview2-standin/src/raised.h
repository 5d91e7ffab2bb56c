// Events raised on request. Each is remembered with a snapshot function, so a test can
// read later what the handlers did (a deferral may complete long after the event).
#pragma once

#include <functional>

#include "com_base.h"
#include "ops.h"
#include "state.h"

namespace vorlix::standin {

// Event numbers for the "event" request: reserved first, described once raised.
int reserve_event();
void describe(int event, std::function<json::value()> snapshot);
json::value snapshot_of(int event);
// At unload: the snapshots let go of the event arguments they keep.
void drop_event_snapshots();
void drop_downloads();

// A deferral; run() is called once, at Complete().
class deferral : public com_object<notimpl_ICoreWebView2Deferral> {
 public:
  explicit deferral(std::function<void()> run) : run_(std::move(run)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2Deferral});
  }
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (done_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    done_ = true;
    if (run_) run_();
    return S_OK;
  }
  bool done() const { return done_; }

 private:
  std::function<void()> run_;
  bool done_ = false;
};

// Shared shape of an event that may be deferred: finish() runs once, either right after
// the handlers when nobody took a deferral, or when the deferral completes.
class deferrable {
 public:
  HRESULT take_deferral(ICoreWebView2Deferral** out, std::function<void()> finish_fn) {
    if (!out) return E_POINTER;
    if (!deferral_) {
      finish_ = std::move(finish_fn);
      deferral_ = make<deferral>([this] { finish(); });
    }
    *out = deferral_.Get();
    deferral_->AddRef();
    return S_OK;
  }
  bool deferred() const { return deferral_ != nullptr; }
  bool deferral_done() const { return deferral_ && deferral_->done(); }
  void after_handlers(std::function<void()> finish_fn) {
    if (!deferral_) {
      finish_ = std::move(finish_fn);
      finish();
    }
  }

 private:
  void finish() {
    if (finished_) return;
    finished_ = true;
    if (finish_) finish_();
  }
  ComPtr<deferral> deferral_;
  std::function<void()> finish_;
  bool finished_ = false;
};

// The handlers of one event request: name → function raising it on the web view.
using event_fn = void (*)(const json::value& req, webview_record& r, view& v, const reply_fn& reply);
struct event_op {
  const char* name;
  event_fn fn;
};

// Raises now, or (with "async") after answering; raise gets the event's number.
void raise_and_answer(const json::value& req, const reply_fn& reply, std::function<void(int)> raise);

// Event tables of the request files.
extern const event_op resource_ops[];
extern const event_op page_ops[];
extern const event_op input_ops[];
extern const event_op download_ops[];

json::value str_value(const std::string& s);
json::value str_value(const std::wstring& s);
std::wstring wstr(const json::value& v);

}  // namespace vorlix::standin

namespace vorlix::standin {

// An enum field given as a number or as one of names (names[i] stands for i).
inline int enum_field(const json::value& v, std::initializer_list<const char*> names, int fallback) {
  if (v.is_number()) return static_cast<int>(v.integer());
  int i = 0;
  for (const char* n : names) {
    if (v.str() == n) return i;
    ++i;
  }
  return fallback;
}

inline json::value flag_value(bool b) { return json::value::from_bool(b); }

}  // namespace vorlix::standin
