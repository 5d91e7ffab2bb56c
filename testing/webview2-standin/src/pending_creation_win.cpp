#include "pending_creation.h"

#include <map>

#include "objects.h"

namespace vorlix::standin {

namespace {

// UI thread only, like every record of the stand-in.
std::map<HWND, std::shared_ptr<pending_creation>>& pending() {
  static std::map<HWND, std::shared_ptr<pending_creation>> all;
  return all;
}

}  // namespace

void watch_pending(HWND child, std::shared_ptr<pending_creation> p) {
  if (child) pending()[child] = std::move(p);
}

bool finish_pending(HWND child, pending_creation& p) {
  pending().erase(child);
  if (p.finished) return false;
  p.finished = true;
  return true;
}

void abort_pending(HWND child) {
  auto found = pending().find(child);
  if (found == pending().end()) return;
  std::shared_ptr<pending_creation> p = found->second;
  pending().erase(found);
  if (p->finished) return;
  p->finished = true;
  if (p->made) {
    // Its window is going with the parent: the controller is closed, never handed over.
    if (webview_record* r = p->made->record()) r->page = nullptr;
    p->made->Close();
    p->made.Reset();
  }
  p->handler->Invoke(E_ABORT, nullptr);
}

void drop_pending_creations() {
  auto all = std::move(pending());
  pending().clear();
  for (auto& [child, p] : all) {
    if (!IsWindow(child)) continue;
    SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    if (GetWindowThreadProcessId(child, nullptr) == GetCurrentThreadId()) DestroyWindow(child);
  }
}

}  // namespace vorlix::standin
