#include "menus_input/dragdrop/drop_in_win.h"

#include <windows.h>
#include <ole2.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "engine/document_scripts.h"
#include "menus_input/dragdrop/drag_log.h"
#include "menus_input/dragdrop/drag_objects_win.h"
#include "menus_input/dragdrop/file_list.h"
#include "page_scripts.h"
#include "text/text.h"
#include "platform/hresult_check.h"
#include "platform/win_strings.h"
#include "webview/detail/backends/com_object.h"
#include "webview/detail/engine_base.h"
#include "wire/link.h"
#include "wire/ui_queue.h"

namespace vorlix::menus_input::dragdrop {

namespace {

using Microsoft::WRL::ComPtr;

class DropMsgHandler final : public webview::detail::com_object<ICoreWebView2WebMessageReceivedEventHandler> {
 public:
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) override {
    if (!args) return S_OK;
    std::string message = text::com_string_to_utf8([&](LPWSTR* out) { return args->TryGetWebMessageAsString(out); });
    if (message != "vorlix-drop") return S_OK;
    ComPtr<ICoreWebView2WebMessageReceivedEventArgs2> args2;
    if (FAILED(args->QueryInterface(IID_PPV_ARGS(&args2))) || !args2) {
      drag_log("drop-in: Args2 unavailable (runtime too old)");
      return S_OK;
    }
    std::vector<std::string> paths;
    ComPtr<ICoreWebView2ObjectCollectionView> objects;
    UINT32 count = 0;
    if (SUCCEEDED(args2->get_AdditionalObjects(&objects)) && objects) platform::hr_ok(objects->get_Count(&count),
                                                                                      "get_Count");
    for (UINT32 i = 0; i < count; ++i) {
      ComPtr<IUnknown> object;
      ComPtr<ICoreWebView2File> file;
      if (FAILED(objects->GetValueAtIndex(i, &object)) || !object) continue;
      if (FAILED(object.As(&file)) || !file) continue;
      // A file the page made itself is not on disk: it has no path to report.
      std::string path = text::com_string_to_utf8([&](LPWSTR* out) { return file->get_Path(out); });
      if (!path.empty()) paths.push_back(std::move(path));
    }
    std::string array = path_array(paths);
    drag_log("drop-in: " + array);
    if (!paths.empty()) wire::send_line("DROP " + array);
    return S_OK;
  }
};

}  // namespace

void attach_drop(const windows::webview_context& c) {
  const bool main = c.window_id.empty() || c.window_id == "main";
  if (main && c.hwnd) {
    auto target = make_drop_target();
    RegisterDragDrop(c.hwnd, target.Get());  // OLE keeps its own reference while registered
  }
  if (!c.webview) return;
  std::string script(scripts::drop());
  if (main && wire::ui_engine()) {
    webview::detail::checked(wire::ui_engine()->init(script), "init of the drop script");
  } else {
    engine::add_document_script(c.webview, text::utf8_to_utf16(script));
  }
  auto handler = webview::detail::make_com<DropMsgHandler>();
  EventRegistrationToken token{};
  platform::hr_ok(c.webview->add_WebMessageReceived(handler.Get(), &token), "add_WebMessageReceived");
}

}  // namespace vorlix::menus_input::dragdrop
