#include "loop.h"
#include "objects.h"
#include "real/real_page_win.h"

namespace vorlix::standin {

namespace {

// Ordered from oldest to newest, because version_limit_ cuts the list from the end: a limit of 2
// offers Controller and Controller2 only.
const IID* const controller_chain[] = {&IID_ICoreWebView2Controller, &IID_ICoreWebView2Controller2,
                                       &IID_ICoreWebView2Controller3, &IID_ICoreWebView2Controller4};

}  // namespace

controller::controller(webview_record* r, ComPtr<view> v)
    : rec_(r), view_(std::move(v)), version_limit_(static_cast<std::size_t>(controller_version())) {
  rec_->live_controller = this;
  // By default the runtime follows the monitor's scale (ShouldDetectMonitorScaleChanges).
  UINT dpi = rec_->parent ? GetDpiForWindow(rec_->parent) : 0;
  if (dpi) rec_->rasterization_scale = dpi / 96.0;
}

controller::~controller() {
  // Losing the last reference closes the web view, as Close would.
  if (!rec_->closed) close_now();
  if (rec_->live_controller == this) rec_->live_controller = nullptr;
}

HRESULT controller::refuse_call(const char* method) { return refused_after_close(*rec_, method); }

HRESULT controller::QueryInterface(REFIID riid, void** out) {
  return answer(riid, out,
                {controller_chain[0], controller_chain[1], controller_chain[2], controller_chain[3]},
                version_limit_);
}

HRESULT controller::get_IsVisible(BOOL* v) { VORLIX_STANDIN_OWNER_THREAD(); return out_value<BOOL>(rec_->visible, v); }

HRESULT controller::put_IsVisible(BOOL v) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  rec_->visible = v != FALSE;
  // SW_SHOWNA shows the page without activating it, so becoming visible does not take focus from
  // the host.
  if (rec_->page) ShowWindow(rec_->page, rec_->visible ? SW_SHOWNA : SW_HIDE);
  if (rec_->real) rec_->real->set_visible(rec_->visible);
  return S_OK;
}

HRESULT controller::get_Bounds(RECT* b) { VORLIX_STANDIN_OWNER_THREAD(); return out_value(rec_->bounds, b); }

HRESULT controller::put_Bounds(RECT b) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  rec_->bounds = b;
  // MoveWindow wants a size, not a corner: left 10, top 20, right 110, bottom 70 becomes 100 by 50
  // at (10, 20).
  if (rec_->page) MoveWindow(rec_->page, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
  if (rec_->real) rec_->real->set_bounds(b);
  return S_OK;
}

HRESULT controller::get_ZoomFactor(double* z) { VORLIX_STANDIN_OWNER_THREAD(); return out_value(rec_->zoom, z); }

HRESULT controller::put_ZoomFactor(double z) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (z <= 0) return E_INVALIDARG;
  bool changed = z != rec_->zoom;
  rec_->zoom = z;
  if (changed) {
    ComPtr<controller> self(this);
    // The captured ComPtr keeps the controller alive until the posted call has run, even if the
    // host releases it meanwhile. The event's argument is null, so handlers read the zoom from the
    // sender. Setting 1.5 twice raises it once.
    loop::post([self] { self->ZoomFactorChanged_.raise(static_cast<ICoreWebView2Controller*>(self.Get()), static_cast<IUnknown*>(nullptr)); });
  }
  return S_OK;
}

HRESULT controller::SetBoundsAndZoomFactor(RECT b, double z) {
  VORLIX_STANDIN_OWNER_THREAD();
  // Bounds go first because put_Bounds also rejects a closed controller; the zoom is then left
  // untouched.
  HRESULT hr = put_Bounds(b);
  return FAILED(hr) ? hr : put_ZoomFactor(z);
}

HRESULT controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (rec_->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // Recorded before the visibility test, so a request made while the host is hidden is still
  // listed.
  rec_->focus.push_back(static_cast<int>(reason));
  // Taking focus activates the top-level window, so only once the host shows it.
  if (rec_->page && IsWindowVisible(rec_->page)) SetFocus(rec_->page);
  return S_OK;
}

HRESULT controller::get_ParentWindow(HWND* w) { VORLIX_STANDIN_OWNER_THREAD(); return out_value(rec_->parent, w); }

HRESULT controller::put_ParentWindow(HWND w) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (!IsWindow(w)) return E_INVALIDARG;
  rec_->parent = w;
  if (rec_->page) SetParent(rec_->page, w);
  return S_OK;
}

HRESULT controller::NotifyParentWindowPositionChanged() { VORLIX_STANDIN_OWNER_THREAD(); return S_OK; }

HRESULT controller::Close() {
  VORLIX_STANDIN_OWNER_THREAD();
  if (!rec_->closed) close_now();
  return S_OK;
}

void controller::close_now() {
  if (view_) view_->closed();
  AcceleratorKeyPressed_.clear();
  MoveFocusRequested_.clear();
  GotFocus_.clear();
  LostFocus_.clear();
  ZoomFactorChanged_.clear();
  if (rec_->real) rec_->real->close();
  rec_->closed = true;
  rec_->visible = false;
  if (rec_->page) {
    DestroyWindow(rec_->page);
    rec_->page = nullptr;
  }
}

HRESULT controller::get_CoreWebView2(ICoreWebView2** v) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (!v) return E_POINTER;
  *v = nullptr;
  // *v is already null here, so a caller that ignores the error does not hold a stale pointer.
  if (rec_->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  return out_object<ICoreWebView2>(view_.Get(), v);
}

HRESULT controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* c) { VORLIX_STANDIN_OWNER_THREAD(); return out_value(rec_->background, c); }

HRESULT controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR c) {
  VORLIX_STANDIN_OWNER_THREAD();
  // The runtime accepts only fully opaque or fully transparent colours.
  if (c.A != 0 && c.A != 255) return E_INVALIDARG;
  rec_->background = c;
  repaint(*rec_);
  return S_OK;
}

HRESULT controller::get_RasterizationScale(double* s) {
  VORLIX_STANDIN_OWNER_THREAD();
  return out_value(rec_->rasterization_scale, s);
}

HRESULT controller::put_RasterizationScale(double s) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (s <= 0) return E_INVALIDARG;
  rec_->rasterization_scale = s;
  return S_OK;
}

HRESULT controller::get_AllowExternalDrop(BOOL* v) { VORLIX_STANDIN_OWNER_THREAD(); return out_value(external_drop_, v); }

HRESULT controller::put_AllowExternalDrop(BOOL v) {
  VORLIX_STANDIN_OWNER_THREAD();
  external_drop_ = v;
  return S_OK;
}

}  // namespace vorlix::standin
