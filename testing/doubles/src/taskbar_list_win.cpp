// A recording ITaskbarList3 in place of the shell's TaskbarList class.
//
// Held to the documented contract: HrInit comes before any other method; a window that is
// not a valid window of the calling process is ignored; the progress state is one of the
// TBPF values; the overlay icon is copied at the call (the caller may free it right
// after), so its pixels are journalled as the taskbar would show them.
#include <windows.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "class_factory_win.h"
#include "com_unknown.h"
#include "journal_win.h"

namespace vorlix::doubles {

namespace {

// "<w>x<h> <AARRGGBB per pixel, rows top-down>", or "" when the icon has no colour bitmap.
std::string icon_pixels(HICON icon) {
  // The bitmap handles start as null, so the cleanup at the end can tell which ones there are to
  // delete.
  ICONINFO ii{};
  // A handle that is null, destroyed or no icon fails here and gives the empty string, which
  // SetOverlayIcon turns into E_INVALIDARG. On success GetIconInfo makes new bitmaps that belong
  // to this function, so every path below must reach the two DeleteObject calls.
  if (!GetIconInfo(icon, &ii)) return {};
  std::string out;
  BITMAP bm{};
  if (ii.hbmColor && GetObjectW(ii.hbmColor, sizeof bm, &bm)) {
    // One DWORD per pixel, so a 16x16 icon needs 256 of them. At 32 bits a row has no padding, and
    // GetDIBits can fill the vector without gaps.
    std::vector<DWORD> px(static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for rows from the top down. With a positive one GetDIBits would give
    // the bottom row first and the journalled picture would be upside down.
    info.bmiHeader.biHeight = -bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    // With 32 bits and BI_RGB each pixel is stored as blue, green, red, alpha, which reads as
    // 0xAARRGGBB in a little-endian DWORD.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, ii.hbmColor, 0, static_cast<UINT>(bm.bmHeight), px.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // A short or failed read leaves the string empty, so a partial picture is not journalled.
    if (rows == bm.bmHeight) {
      out = std::to_string(bm.bmWidth) + "x" + std::to_string(bm.bmHeight) + " ";
      for (DWORD p : px) out += hex32(p);
    }
  }
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return out;
}

bool own_window(HWND hwnd) {
  // GetWindowThreadProcessId returns the thread id, or 0 on failure, and writes the process id
  // through the pointer. The window counts as own when that process is this one, whichever thread
  // made it.
  DWORD pid = 0;
  return IsWindow(hwnd) && GetWindowThreadProcessId(hwnd, &pid) && pid == GetCurrentProcessId();
}

class taskbar_list final : public com_unknown<ITaskbarList3> {
 public:
  taskbar_list() : com_unknown("taskbar") {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ITaskbarList, &IID_ITaskbarList2, &IID_ITaskbarList3});
  }

  HRESULT STDMETHODCALLTYPE HrInit() override {
    // The thread test stands before the access to initialised_, here and in check(); the flag has
    // no lock of its own.
    if (wrong_thread("HrInit")) return RPC_E_WRONG_THREAD;
    // A scripted failure returns before the flag is set, so after a first HrInit that fails the
    // checked methods still answer E_UNEXPECTED.
    if (auto hr = scripted_failure("taskbar.HrInit")) {
      journal("taskbar HrInit failed " + hex32(static_cast<unsigned long>(*hr)));
      return *hr;
    }
    initialised_ = true;
    journal("taskbar HrInit");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddTab(HWND hwnd) override { return unexpected("AddTab", hwnd); }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND hwnd) override { return unexpected("DeleteTab", hwnd); }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND hwnd) override { return unexpected("ActivateTab", hwnd); }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND hwnd) override { return unexpected("SetActiveAlt", hwnd); }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND hwnd, WINBOOL) override {
    return unexpected("MarkFullscreenWindow", hwnd);
  }

  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND hwnd, ULONGLONG completed, ULONGLONG total) override {
    // Compared with S_OK and not tested with FAILED, because check() gives the success code
    // S_FALSE for a window to ignore. That must also end the call, and the caller gets S_FALSE
    // back.
    if (HRESULT hr = check("SetProgressValue", hwnd); hr != S_OK) return hr;
    journal("taskbar progress-value " + handle_text(hwnd) + " " + std::to_string(completed) + " " +
            std::to_string(total));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND hwnd, TBPFLAG flags) override {
    if (HRESULT hr = check("SetProgressState", hwnd); hr != S_OK) return hr;
    // The flags are compared as whole values, so a combination matches no name. TBPF_NORMAL |
    // TBPF_ERROR is 2 | 4 = 6, which falls through to null and is refused as a violation.
    const char* name = flags == TBPF_NOPROGRESS      ? "none"
                       : flags == TBPF_INDETERMINATE ? "indeterminate"
                       : flags == TBPF_NORMAL        ? "normal"
                       : flags == TBPF_ERROR         ? "error"
                       : flags == TBPF_PAUSED        ? "paused"
                                                     : nullptr;
    if (!name) {
      journal("violation taskbar.SetProgressState flags " + std::to_string(static_cast<int>(flags)));
      return E_INVALIDARG;
    }
    journal("taskbar progress-state " + handle_text(hwnd) + " " + name);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND hwnd, HWND) override { return unexpected("RegisterTab", hwnd); }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND hwnd) override { return unexpected("UnregisterTab", hwnd); }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND hwnd, HWND) override { return unexpected("SetTabOrder", hwnd); }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND hwnd, HWND, DWORD) override { return unexpected("SetTabActive", hwnd); }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND hwnd, UINT, LPTHUMBBUTTON) override {
    return unexpected("ThumbBarAddButtons", hwnd);
  }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND hwnd, UINT, LPTHUMBBUTTON) override {
    return unexpected("ThumbBarUpdateButtons", hwnd);
  }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND hwnd, HIMAGELIST) override {
    return unexpected("ThumbBarSetImageList", hwnd);
  }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND hwnd, HICON icon, LPCWSTR description) override {
    if (HRESULT hr = check("SetOverlayIcon", hwnd); hr != S_OK) return hr;
    // A null icon is a valid request that takes the overlay away, so it must be told apart before
    // icon_pixels, whose empty result means a violation.
    if (!icon) {
      journal("taskbar overlay " + handle_text(hwnd) + " none desc=" + utf8(description));
      return S_OK;
    }
    // The pixels are read during the call, since the caller may destroy the icon as soon as this
    // returns.
    std::string pixels = icon_pixels(icon);
    if (pixels.empty()) {
      journal("violation taskbar.SetOverlayIcon icon is not a live colour icon");
      return E_INVALIDARG;
    }
    journal("taskbar overlay " + handle_text(hwnd) + " desc=" + utf8(description) + " " + pixels);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND hwnd, LPCWSTR) override {
    return unexpected("SetThumbnailTooltip", hwnd);
  }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND hwnd, RECT*) override { return unexpected("SetThumbnailClip", hwnd); }

 private:
  // S_OK when the call may go on; S_FALSE for a window the taskbar ignores.
  HRESULT check(const char* method, HWND hwnd) {
    // The order of the tests decides what a test sees when several apply: wrong thread, then
    // missing HrInit, then the scripted failure, then the window. A failure scripted for a method
    // is thus returned even when the window would have been ignored.
    if (wrong_thread(method)) return RPC_E_WRONG_THREAD;
    if (!initialised_) {
      journal(std::string("violation taskbar.") + method + " before HrInit");
      return E_UNEXPECTED;
    }
    // The script key is the class and method together, such as "taskbar.SetOverlayIcon", so a
    // failure can be set for one method alone.
    std::string key = std::string("taskbar.") + method;
    if (auto hr = scripted_failure(key.c_str())) {
      journal("taskbar " + std::string(method) + " failed " + hex32(static_cast<unsigned long>(*hr)));
      return *hr;
    }
    if (!own_window(hwnd)) {
      journal(std::string("taskbar ignored ") + method + " " + handle_text(hwnd));
      return S_FALSE;
    }
    return S_OK;
  }
  // Methods the launcher has no use for: journalled so a test sees them.
  HRESULT unexpected(const char* method, HWND hwnd) {
    journal(std::string("taskbar unexpected ") + method + " " + handle_text(hwnd));
    return E_NOTIMPL;
  }

  bool initialised_ = false;
};

}  // namespace

HRESULT make_taskbar_list(REFIID riid, void** out) {
  auto* object = new taskbar_list();
  HRESULT hr = object->QueryInterface(riid, out);
  // Gives up this function's own reference. On success the one taken by QueryInterface keeps the
  // object for the caller; if the interface was refused, nothing else holds it.
  object->Release();
  if (SUCCEEDED(hr)) {
    journal("taskbar created");
    // Reached only when an object was really handed out, so a refused interface starts nothing.
    record_flashes();
  }
  return hr;
}

}  // namespace vorlix::doubles
