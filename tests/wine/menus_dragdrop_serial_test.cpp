// Drag and drop between the launcher and this test process through OLE, both ways: files
// dropped onto the main window arrive as "DROP"; a DRAGOUT reaches a drop target here.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "launch_fixture.h"
#include "menus_input/dragdrop/drag_objects_win.h"
#include "menus_input/dragdrop/drag_out_win.h"
#include "menus_input/dragdrop/file_list.h"

using namespace vorlix::testing;
namespace dd = vorlix::menus_input::dragdrop;

namespace {

// The tests that wait for "dragdbg:" lines start the launcher with this variable set, as those
// lines are how they follow a drag inside the other process.
launch_options debug_launch() {
  launch_options o;
  o.env = {{L"VORLIX_LAUNCHER_DEBUG", L"1"}};
  return o;
}

// Waits with this thread's messages turning: OLE calls into our drop target and objects
// arrive as messages.
template <typename Pred>
bool pumping_until(DWORD ms, Pred pred) {
  // The condition is tested before the clock, and once more after the loop, so one that comes true
  // during the last sleep still counts and a zero wait still gets one test.
  ULONGLONG end = GetTickCount64() + ms;
  while (!pred() && GetTickCount64() < end) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    Sleep(10);
  }
  return pred();
}

// The search covers all the error text written so far, so a line that came before the call matches
// too. Waiting here keeps messages turning, which a drag over this process's windows needs.
bool err_has(normal_launcher& l, const std::string& text, DWORD ms = 8000) {
  return pumping_until(ms, [&] { return l.process->err().find(text) != std::string::npos; });
}

// The input is only queued here: callers that press the button wait for GetAsyncKeyState to show
// it before they go on.
void mouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

// OLE picks the drop target by the window under the cursor, so this comes before a drag starts. A
// window at 200,200 sized 400 by 300 puts the cursor at 400,350.
void cursor_to_middle_of(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Drops after a few polls, whatever the mouse does.
class timed_source final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IDropSource) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts: the object lives on the test's stack, so Release must not delete it, and it has
  // to outlive the drag that uses it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The first five polls continue and the sixth drops. Escape and the button state are ignored, so
  // no mouse input is needed to end the drag.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override { return ++polls_ > 5 ? DRAGDROP_S_DROP : S_OK; }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int polls_ = 0;
};

// Records what a drag brings.
class recording_target final : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IDropTarget) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    entered = true;
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  // The paths are copied out while the medium is still held, because the HDROP is the medium's own
  // memory and is gone after ReleaseStgMedium.
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    if (SUCCEEDED(data->GetData(&f, &m))) {
      auto drop = static_cast<HDROP>(m.hGlobal);
      // The index 0xFFFFFFFF asks for the number of files instead of a path.
      UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        wchar_t path[1024] = {};
        DragQueryFileW(drop, i, path, 1024);
        files.push_back(path);
      }
      ReleaseStgMedium(&m);
    }
    *effect = DROPEFFECT_COPY;
    // Set after the list is filled, so a wait that sees it can read files.
    dropped = true;
    return S_OK;
  }
  std::atomic<bool> entered{false}, dropped{false};
  std::vector<std::wstring> files;
};

int thread_count() {
  // A thread snapshot covers the whole system whatever process id is passed, hence the owner check
  // in the loop.
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 t{};
  // Thread32First fails unless the size is filled in first.
  t.dwSize = sizeof t;
  int n = 0;
  for (BOOL ok = Thread32First(snap, &t); ok; ok = Thread32Next(snap, &t))
    if (t.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  CloseHandle(snap);
  return n;
}

// Movable memory has a handle rather than an address, so it is locked for the copy and unlocked
// before being handed on.
HGLOBAL block_of(const std::vector<std::wstring>& paths) {
  auto bytes = dd::dropfiles_block(paths);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

}  // namespace

TEST(DragDropLaunch, FilesDroppedOnTheMainWindowArriveAsDrop) {
  normal_launcher l(debug_launch());
  HWND main = top_of(l.state_when(navigated));
  ASSERT_TRUE(IsWindow(main));
  OleInitialize(nullptr);
  // 287 characters, more than MAX_PATH (260), so a receiver with a buffer of that size would cut
  // it.
  std::wstring long_path = L"C:\\" + std::wstring(280, L'd') + L".txt";
  auto data = dd::make_hdrop_data_object(block_of({L"C:\\one.txt", long_path}));
  timed_source source;
  cursor_to_middle_of(main);
  DWORD effect = 0;
  // Blocks until the source ends the drag, running its own message loop meanwhile.
  HRESULT hr = DoDragDrop(data.Get(), &source, DROPEFFECT_COPY, &effect);
  data.Reset();
  EXPECT_EQ(hr, DRAGDROP_S_DROP);
  std::string want = dd::drop_event({"C:\\one.txt", utf8_of(long_path)});
  EXPECT_EQ(l.server.read_until("DROP", 8000).value_or("<none>"), want);
  EXPECT_TRUE(err_has(l, "dragdbg: DropTarget::DragEnter, files=yes\n"));
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  EXPECT_EQ(l.quit(), DWORD(0));
}

TEST(DragDropLaunch, DragOutReachesATargetHereAndGivesUpWithoutTheButton) {
  normal_launcher l(debug_launch());
  top_of(l.state_when(navigated));
  OleInitialize(nullptr);

  // The button is up: the drag gives up at once.
  l.send("DRAGOUT img\tC:\\a.txt");
  // Waited for before the button goes down below, or this first drag could find it pressed and
  // start for real.
  EXPECT_TRUE(err_has(l, "dragdbg: ABORT: button already up before DoDragDrop\n")) << l.process->err();

  HWND pad = CreateWindowExW(0, L"STATIC", L"pad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200, 400, 300, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  recording_target target;
  // Registration needs OLE initialized on this thread, and the calls to the target arrive through
  // its message loop.
  ASSERT_EQ(RegisterDragDrop(pad, &target), S_OK);
  SetForegroundWindow(pad);
  cursor_to_middle_of(pad);
  mouse(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(pumping_until(2000, [] { return GetAsyncKeyState(VK_LBUTTON) < 0; }));
  // Wire fields are unescaped: a backslash is written twice; the empty field is skipped.
  l.send("DRAGOUT img\tC:\\\\one.txt\t\tC:\\\\two\\\\three.txt\tC:\\\\four.txt");
  // Four fields follow the first one and one of them is empty, which leaves three files.
  EXPECT_TRUE(err_has(l, "dragdbg: DoDragDrop: entering (3 file(s))\n")) << l.process->err();
  // The button stays down until the target is entered; released sooner, the drag could end before
  // reaching it.
  EXPECT_TRUE(pumping_until(8000, [&] { return target.entered.load(); }));
  mouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(pumping_until(8000, [&] { return target.dropped.load(); }));
  EXPECT_EQ(target.files, (std::vector<std::wstring>{L"C:\\one.txt", L"C:\\two\\three.txt", L"C:\\four.txt"}));
  // 0x40100 is DRAGDROP_S_DROP and effect 1 is DROPEFFECT_COPY.
  EXPECT_TRUE(err_has(l, "dragdbg: DoDragDrop: returned hr=0x40100 effect=1\n")) << l.process->err();
  EXPECT_TRUE(err_has(l, "dragdbg: thread end, live objects=0\n")) << l.process->err();
  // Revoked while both the window and the stack-held target still exist.
  RevokeDragDrop(pad);
  DestroyWindow(pad);
  EXPECT_EQ(l.quit(), DWORD(0));
}

// In this process: two DRAGOUTs at once never run two drags, and both end with their
// threads and OLE objects.
TEST(DragDropLaunch, OverlappingDragsEndAndReleaseEverything) {
  OleInitialize(nullptr);
  HWND pad = CreateWindowExW(0, L"STATIC", L"pad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(pad);
  RECT r{};
  GetWindowRect(pad, &r);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Counted after OLE and the window are set up, so threads they started belong to the baseline.
  int before = thread_count();

  // Button up: both drags give up at once.
  dd::start_drag_out({"C:\\a.txt"});
  dd::start_drag_out({"C:\\b.txt"});
  EXPECT_TRUE(pumping_until(5000, [&] { return thread_count() <= before; }));

  // Button held: one drag runs, the other waits for it; releasing ends both.
  mouse(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(pumping_until(2000, [] { return GetAsyncKeyState(VK_LBUTTON) < 0; }));
  dd::start_drag_out({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});
  dd::start_drag_out({"C:\\d.txt"});
  EXPECT_TRUE(pumping_until(5000, [] { return dd::live_drag_objects.load() == 2; }));
  // Gives the second drag time to start if nothing held it back; its objects would then raise the
  // count above 2.
  Sleep(300);
  EXPECT_EQ(dd::live_drag_objects.load(), 2);  // never both at once
  mouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(pumping_until(8000, [&] { return dd::live_drag_objects.load() == 0 && thread_count() <= before; }));
  EXPECT_EQ(dd::live_drag_objects.load(), 0);
  DestroyWindow(pad);
}

TEST(DragDropLaunch, EscapeCancelsADragOut) {
  normal_launcher l(debug_launch());
  top_of(l.state_when(navigated));
  HWND pad = CreateWindowExW(0, L"STATIC", L"pad", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200, 400, 300, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(pad);
  cursor_to_middle_of(pad);
  mouse(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(pumping_until(2000, [] { return GetAsyncKeyState(VK_LBUTTON) < 0; }));
  l.send("DRAGOUT img\tC:\\\\one.txt");
  // Escape is sent only once the drag loop is polling, so the key press falls inside the drag.
  EXPECT_TRUE(err_has(l, "dragdbg: QueryContinueDrag: first call (loop is alive)\n")) << l.process->err();
  INPUT esc[2] = {};
  esc[0].type = esc[1].type = INPUT_KEYBOARD;
  esc[0].ki.wVk = esc[1].ki.wVk = VK_ESCAPE;
  esc[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // Only the press is sent; the key stays down until the cancel is logged, so a poll cannot miss a
  // brief tap.
  SendInput(1, &esc[0], sizeof(INPUT));
  EXPECT_TRUE(err_has(l, "dragdbg: QueryContinueDrag: CANCEL (esc)\n")) << l.process->err();
  SendInput(1, &esc[1], sizeof(INPUT));
  // Released after the cancel, since letting go earlier could end the drag as a drop.
  mouse(MOUSEEVENTF_LEFTUP);
  // 0x40101 is DRAGDROP_S_CANCEL, and effect 0 means nothing was transferred.
  EXPECT_TRUE(err_has(l, "dragdbg: DoDragDrop: returned hr=0x40101 effect=0\n")) << l.process->err();
  EXPECT_TRUE(err_has(l, "dragdbg: thread end, live objects=0\n")) << l.process->err();
  DestroyWindow(pad);
  EXPECT_EQ(l.quit(), DWORD(0));
}
