// Secondary windows: WINOPEN, WINCLOSE and the controller set-up that popups share.
// UI thread.
#pragma once
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "webviews/secondary/open_request.h"
#include "windows/hooks.h"

namespace vorlix::webviews::secondary {

void open_window(const open_request& request);

// Placement of a new window (WINOPEN's, a popup's): the scale of the main window (the
// host window in headless mode), and the screens a logical position is looked up in.
double window_scale();
std::vector<screen_box> screens_for_placement();
void close_window(const std::string& window_id);

// The opening serial of a window id now in the registry, 0 for none.
std::uint64_t opening_of(const std::string& window_id);
// The window's teardown: its opening is over.
void forget_opening(const std::string& window_id);

// A popup's NewWindowRequested arguments and deferral: answered once, by whichever comes
// first (the set-up, a failure, the time limit).
struct popup_answer {
  Microsoft::WRL::ComPtr<ICoreWebView2NewWindowRequestedEventArgs> args;
  Microsoft::WRL::ComPtr<ICoreWebView2Deferral> deferral;
  bool answered() const { return !args; }
  // Handled before Complete (the runtime decides at completion), then let go of.
  void finish();
};

// What a controller set-up needs besides the window's record. A popup's request also
// holds the NewWindowRequested arguments and their deferral, which the set-up always
// completes, and the step that attaches the new web view to them instead of navigating.
struct controller_request {
  std::string window_id;
  HWND hwnd = nullptr;  // the window the controller was asked for
  // Which opening of the window id it was asked for (window handles can come back
  // after a window is gone); 0: only the handle is compared.
  std::uint64_t opening = 0;
  bool transparent = false;
  bool frameless = false;
  std::shared_ptr<popup_answer> popup;
  void (*attach_popup)(const windows::webview_context&, ICoreWebView2NewWindowRequestedEventArgs*) = nullptr;
};

// SecCtrlHandler; the returned pointer holds its first reference.
Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> make_controller_handler(
    controller_request request);

}  // namespace vorlix::webviews::secondary
