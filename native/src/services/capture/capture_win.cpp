#include "services/capture/capture_win.h"

#include <windows.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <vector>

#include "bridge/reply_routing.h"
#include "platform/hresult_check.h"
#include "text/script_templates.h"
#include "services/capture/capture_text.h"
#include "services/capture/temp_png_win.h"
#include "text/text.h"
#include "webview/detail/backends/com_object.h"
#include "windows/window_registry.h"
#include "wire/link.h"

namespace vorlix::services::capture {

namespace {

using Microsoft::WRL::ComPtr;

// GDI objects of one capture, released in reverse order.
struct screen_copy {
  // Null means not obtained, which lets the capture stop after any step and the destructor release
  // just what exists.
  HDC screen = nullptr, memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  ~screen_copy() {
    // A bitmap cannot be deleted while selected, so the former one goes back first. The screen
    // context came from GetDC and needs ReleaseDC rather than DeleteDC.
    if (memory && previous) SelectObject(memory, previous);
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    if (screen) ReleaseDC(nullptr, screen);
  }
};

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
  // Returning FALSE would end the enumeration early and shorten the list that display indexes
  // refer to.
  return TRUE;
}

std::string answer_for(const std::optional<png_file>& png, std::string_view failure) {
  return png ? image_answer(png->path, png->width, png->height) : std::string(failure);
}

ICoreWebView2* webview_of(const std::string& window) {
  windows::window_state* state = windows::find_window(window);
  return state ? state->webview.Get() : nullptr;
}

class PdfHandler final : public webview::detail::com_object<ICoreWebView2PrintToPdfCompletedHandler> {
 public:
  // Copies are kept because the completion arrives after print_to_pdf has returned.
  PdfHandler(std::string id, std::string path) : id_(std::move(id)), path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, BOOL ok) override {
    // The two values differ: error reports the call, ok whether the PDF was written.
    wire::send_got(id_, SUCCEEDED(error) && ok ? pdf_answer(path_) : std::string(pdf_failed));
    return S_OK;
  }

 private:
  std::string id_, path_;
};

class FindResultHandler final : public webview::detail::com_object<ICoreWebView2ExecuteScriptCompletedHandler> {
 public:
  explicit FindResultHandler(std::string id) : id_(std::move(id)) {}
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, LPCWSTR result) override {
    // A null result would be invalid to convert; the empty string stands in and find_answer turns
    // it into not found.
    std::string json = result ? text::utf16_to_utf8(result) : std::string();
    bridge::route_reply(id_, 0, find_answer(SUCCEEDED(error), json));
    return S_OK;
  }

 private:
  std::string id_;
};

}  // namespace

void capture_display(const std::string& id, std::string_view arg) {
  std::vector<HMONITOR> monitors;
  // The callbacks run before this call returns, so passing a pointer to the local vector is valid.
  EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&monitors));
  int index = 0;
  if (!display_index(arg, static_cast<int>(monitors.size()), index)) {
    wire::send_got(id, no_such_display);
    return;
  }
  MONITORINFO info{};
  info.cbSize = sizeof info;
  std::optional<png_file> png;
  if (GetMonitorInfoW(monitors[static_cast<size_t>(index)], &info)) {
    const RECT& r = info.rcMonitor;
    // Monitor rectangles use virtual-screen coordinates: one left of the primary may run from
    // -1920 to 0, giving a width of 1920 and a negative source x below.
    const int w = r.right - r.left, h = r.bottom - r.top;
    screen_copy copy;
    copy.screen = GetDC(nullptr);
    if (copy.screen) copy.memory = CreateCompatibleDC(copy.screen);
    // Made from the screen context, because a new memory context holds a monochrome bitmap and
    // would yield another monochrome one.
    if (copy.memory) copy.bitmap = CreateCompatibleBitmap(copy.screen, w, h);
    if (copy.bitmap) {
      copy.previous = SelectObject(copy.memory, copy.bitmap);
      // CAPTUREBLT includes layered windows, which a plain copy can miss.
      BOOL copied = BitBlt(copy.memory, 0, 0, w, h, copy.screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
      // Deselected before the PNG is written, since reading a bitmap's bits with GetDIBits, for
      // one, requires it to be in no context. Clearing previous spares the destructor a second
      // swap.
      SelectObject(copy.memory, copy.previous);
      copy.previous = nullptr;
      if (copied) png = write_temp_png(copy.bitmap);
    }
  }
  wire::send_got(id, answer_for(png, capture_failed));
}

void thumbnail(const std::string& id, std::string_view fields) {
  thumb_fields t = parse_thumb(fields);
  std::optional<png_file> png;
  ComPtr<IShellItemImageFactory> factory;
  if (SUCCEEDED(SHCreateItemFromParsingName(text::utf8_to_utf16(t.path).c_str(), nullptr, IID_PPV_ARGS(&factory)))) {
    HBITMAP bitmap = nullptr;
    // SIIGBF_RESIZETOFIT keeps the proportions, so a 2:1 picture asked for at 256 comes back as
    // 256 by 128; the answer therefore reports the PNG's own size. The bitmap belongs to the
    // caller and is deleted below.
    if (SUCCEEDED(factory->GetImage(SIZE{t.size, t.size}, SIIGBF_RESIZETOFIT, &bitmap)) && bitmap) {
      png = write_temp_png(bitmap);
      DeleteObject(bitmap);
    }
  }
  wire::send_got(id, answer_for(png, no_thumbnail));
}

void print_to_pdf(const std::string& window, const std::string& id, std::string_view path_escaped) {
  ComPtr<ICoreWebView2_7> webview;
  ICoreWebView2* view = webview_of(window);
  if (!view || FAILED(view->QueryInterface(IID_PPV_ARGS(&webview))) || !webview) {
    wire::send_got(id, pdf_runtime_too_old);
    return;
  }
  std::string path = text::wire_unescape(path_escaped);
  auto handler = webview::detail::make_com<PdfHandler>(id, path);
  HRESULT hr = webview->PrintToPdf(text::utf8_to_utf16(path).c_str(), nullptr, handler.Get());
  if (FAILED(hr)) wire::send_got(id, pdf_failed_to_start);
}

void find_in_page(const std::string& id, const std::string& text, bool forward, bool match_case) {
  ICoreWebView2* view = webview_of(find_window_of(id));
  if (!view || text.empty()) {
    bridge::route_reply(id, 0, not_found);
    return;
  }
  auto handler = webview::detail::make_com<FindResultHandler>(id);
  HRESULT hr = view->ExecuteScript(text::utf8_to_utf16(scripts::find_eval_for(text, match_case, forward)).c_str(),
                                   handler.Get());
  // A call that did not start never completes: answer now, so the request is not left open.
  if (FAILED(hr)) bridge::route_reply(id, 0, not_found);
}

void stop_find(const std::string& id) {
  if (ICoreWebView2* view = webview_of(find_window_of(id)))
    platform::hr_ok(view->ExecuteScript(L"getSelection().removeAllRanges()", nullptr), "ExecuteScript");
  bridge::route_reply(id, 0, "true");
}

}  // namespace vorlix::services::capture
