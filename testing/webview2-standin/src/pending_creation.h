// A controller on its way. Like the runtime, the stand-in makes the controller's child
// window inside CreateCoreWebView2Controller; when the parent is destroyed before the
// controller is handed over, the completion runs with E_ABORT inside that DestroyWindow.
#pragma once

#include <webview2_sdk.h>
#include <wrl/client.h>

#include <memory>

namespace vorlix::standin {

class controller;

struct pending_creation {
  Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> handler;
  Microsoft::WRL::ComPtr<controller> made;  // made already, handed over later
  bool finished = false;
};

// The child window stands for p until finish_pending.
void watch_pending(HWND child, std::shared_ptr<pending_creation> p);
// The creation completes another way: the window no longer aborts it. True when it was
// still open (the caller completes it now).
bool finish_pending(HWND child, pending_creation& p);
// From the child window's WM_DESTROY.
void abort_pending(HWND child);
// At unload: forget every pending creation (their windows stop calling into the DLL).
void drop_pending_creations();

}  // namespace vorlix::standin
