#include "menus_input/dragdrop/drag_objects_win.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "menus_input/dragdrop/drag_log.h"
#include "menus_input/dragdrop/file_list.h"
#include "text/text.h"
#include "webview/detail/backends/com_object.h"
#include "wire/link.h"

namespace vorlix::menus_input::dragdrop {

// Counts HDropDataObject and DropSource only; a DropTarget does not change it.
std::atomic<int> live_drag_objects{0};

namespace {

using webview::detail::com_object;

// tymed is a bit mask, so a caller that accepts several media passes as long as TYMED_HGLOBAL is
// among them.
bool is_hdrop(const FORMATETC* f) {
  return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) && f->dwAspect == DVASPECT_CONTENT;
}

class HDropDataObject final : public com_object<IDataObject> {
 public:
  explicit HDropDataObject(HGLOBAL block) : block_(block) { ++live_drag_objects; }
  ~HDropDataObject() override {
    if (block_) GlobalFree(block_);
    --live_drag_objects;
  }

  // Hands out a fresh copy each time, because the receiver frees what it gets while block_ must
  // last until the destructor.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!medium) return E_POINTER;
    if (!is_hdrop(format)) return DV_E_FORMATETC;
    SIZE_T size = GlobalSize(block_);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return E_OUTOFMEMORY;
    void* to = GlobalLock(copy);
    void* from = GlobalLock(block_);
    if (to && from) std::memcpy(to, from, size);
    if (from) GlobalUnlock(block_);
    if (to) GlobalUnlock(copy);
    // A failed lock leaves the copy unfilled, so it is freed here and never reaches the medium.
    if (!to || !from) {
      GlobalFree(copy);
      return E_OUTOFMEMORY;
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    // Null tells ReleaseStgMedium to free hGlobal itself, which makes the receiver the owner of
    // the copy.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override { return is_hdrop(format) ? S_OK : DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  // Lists the single format that is_hdrop accepts; the two must stay in step.
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &f, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  HGLOBAL block_;
};

// No combination of drop effects has this value, so the first GiveFeedback call is always logged.
constexpr DWORD no_effect_seen = 0xFFFFFFFF;

class DropSource final : public com_object<IDropSource> {
 public:
  DropSource() { ++live_drag_objects; }
  ~DropSource() override { --live_drag_objects; }

  // OLE calls this repeatedly during DoDragDrop. Escape is tested before the button, so pressing
  // it while releasing the button cancels. The key state argument is ignored in favour of
  // GetAsyncKeyState, which reads the keys as they are now.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (++polls_ == 1) drag_log("QueryContinueDrag: first call (loop is alive)");
    if (escape || GetAsyncKeyState(VK_ESCAPE) < 0) {
      drag_log("QueryContinueDrag: CANCEL (esc)");
      return DRAGDROP_S_CANCEL;
    }
    if (GetAsyncKeyState(VK_LBUTTON) < 0) return S_OK;
    drag_log("QueryContinueDrag: DROP (button released) after " + std::to_string(polls_) + " polls");
    return DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    // Logs only when the effect changes, since this is called over and over while the mouse moves.
    if (effect != last_effect_) {
      last_effect_ = effect;
      char cls[64] = {};
      POINT at{};
      GetCursorPos(&at);
      if (HWND under = WindowFromPoint(at)) GetClassNameA(under, cls, sizeof cls);
      drag_log("GiveFeedback: effect=" + std::to_string(effect) + " over class '" + cls + "'");
    }
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

 private:
  unsigned long polls_ = 0;
  DWORD last_effect_ = no_effect_seen;
};

// DragEnter settles the effect once per drag and DragOver repeats it, so the data is not queried
// again at each mouse move.
class DropTarget final : public com_object<IDropTarget> {
 public:
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    bool files = data && data->QueryGetData(&f) == S_OK;
    effect_ = files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    drag_log(std::string("DropTarget::DragEnter, files=") + (files ? "yes" : "no"));
    if (effect) *effect = effect_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    if (effect) *effect = effect_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    // Set first so that each early exit reports that nothing was taken; it becomes a copy only
    // after the paths were sent.
    if (effect) *effect = DROPEFFECT_NONE;
    if (!data) return S_OK;
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(data->GetData(&f, &medium))) return S_OK;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
      if (GlobalLock(medium.hGlobal)) {
        auto drop = static_cast<HDROP>(medium.hGlobal);
        std::vector<std::string> paths;
        // Index 0xFFFFFFFF asks for the number of files instead of a path.
        UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
          // The whole path, however long (the length comes first).
          UINT length = DragQueryFileW(drop, i, nullptr, 0);
          // The length excludes the terminator. For "C:\a.txt" it is 8, the buffer holds 9, and
          // the call returns 8, so the resize drops the extra null.
          std::wstring path(length + 1, L'\0');
          UINT got = DragQueryFileW(drop, i, path.data(), length + 1);
          path.resize(got);
          paths.push_back(text::utf16_to_utf8(path));
        }
        wire::send_line(drop_event(paths));
        GlobalUnlock(medium.hGlobal);
        if (effect) *effect = DROPEFFECT_COPY;
      }
    }
    // Must follow each successful GetData, even when the medium was unusable, or the data leaks.
    // The block is unlocked before this.
    ReleaseStgMedium(&medium);
    return S_OK;
  }

 private:
  DWORD effect_ = DROPEFFECT_NONE;
};

}  // namespace

Microsoft::WRL::ComPtr<IDataObject> make_hdrop_data_object(HGLOBAL block) {
  return webview::detail::make_com<HDropDataObject>(block);
}
Microsoft::WRL::ComPtr<IDropSource> make_drop_source() { return webview::detail::make_com<DropSource>(); }
Microsoft::WRL::ComPtr<IDropTarget> make_drop_target() { return webview::detail::make_com<DropTarget>(); }

}  // namespace vorlix::menus_input::dragdrop
