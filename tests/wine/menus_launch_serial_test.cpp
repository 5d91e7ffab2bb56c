// Menus, tray, context menus, accelerators, hotkeys, keystrokes and drops end to end: the
// real launcher on the stand-in runtime, driven over its pipe. Its own menus are read
// back through its debug dump (Wine refuses another process's menus); its modal popup
// menus are driven with SendInput.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "launch_fixture.h"
#include "menu_dumps.h"
#include "process_windows.h"
#include "polling.h"
#include "platform/gdiplus_session_win.h"

using namespace vorlix::testing;
using vorlix::standin::json::value;

namespace {

launch_options debug_launch() {
  launch_options o;
  o.env = {{L"VORLIX_LAUNCHER_DEBUG", L"1"}};
  return o;
}

// Waits until the launcher's standard error holds `text`.
bool err_has(normal_launcher& l, const std::string& text, DWORD ms = 8000) {
  ULONGLONG end = GetTickCount64() + ms;
  while (l.process->err().find(text) == std::string::npos && GetTickCount64() < end) Sleep(20);
  return l.process->err().find(text) != std::string::npos;
}

// Waits until the last menu dump of `what` has `shape`; the dump it found either way.
menu_dump dump_when(normal_launcher& l, std::string_view what, const std::string& shape, DWORD ms = 8000) {
  menu_dump d;
  holds_within([&] { return (d = last_menu_dump(l.process->err(), what)).shape == shape; }, ms);
  return d;
}

std::string next_starting(normal_launcher& l, std::string_view prefix, DWORD ms = 8000) {
  return l.server.read_until(prefix, ms).value_or("<none>");
}

void keys(std::initializer_list<std::pair<WORD, bool>> events) {
  std::vector<INPUT> in;
  for (auto [vk, up] : events) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}
void tap(WORD vk) { keys({{vk, false}, {vk, true}}); }

// The first entry of a modal popup menu the launcher shows. Keys sent before the menu is up
// go nowhere, so its window is waited for (a loaded machine took over half a second).
void choose_first_entry_of_open_menu(const normal_launcher& l) {
  EXPECT_TRUE(holds_within([&] { return menu_open_in(l.process->pid()); })) << "no menu opened";
  Sleep(100);
  tap(VK_DOWN);
  Sleep(100);
  tap(VK_RETURN);
}

HWND main_of(normal_launcher& l) { return top_of(l.state_when(navigated)); }

// A small PNG, written with GDI+.
bool write_png(const std::wstring& path) {
  using namespace Gdiplus;
  if (!vorlix::platform::ensure_gdiplus() || !vorlix::platform::png_encoder()) return false;
  GpBitmap* bitmap = nullptr;
  if (DllExports::GdipCreateBitmapFromScan0(16, 16, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Ok) return false;
  bool ok = DllExports::GdipSaveImageToFile(bitmap, path.c_str(), vorlix::platform::png_encoder(), nullptr) == Ok;
  DllExports::GdipDisposeImage(bitmap);
  return ok;
}

}  // namespace

TEST(MenusLaunch, BarCommandsUpdatesAndResets) {
  normal_launcher l(debug_launch());
  HWND main = main_of(l);
  ASSERT_TRUE(IsWindow(main));
  for (const char* line : {"MENUBEGIN", "MENU File", "ITEM save", "ITEM x\tSave\tcmd+s\tc", "ITEM off\tOff\t\td",
                           "ROLEITEM copy", "MENUROLE app", "ITEM about", "MENUEND"})
    l.send(line);
  const std::string file_bar = "File{save#a|Save\\tCtrl+S#b[c]|Off#c[g]|Copy\\tCtrl+C#d}";
  menu_dump bar = dump_when(l, "bar main shown", file_bar);
  EXPECT_EQ(bar.shape, file_bar) << l.process->err();
  ASSERT_EQ(bar.ids.size(), 4u);
  ASSERT_NE(GetMenu(main), nullptr);
  const unsigned save = bar.ids[0], x = bar.ids[1], off = bar.ids[2];

  SendMessageW(main, WM_COMMAND, off, 0);  // disabled: nothing
  SendMessageW(main, WM_COMMAND, save, 0);
  EXPECT_EQ(next_starting(l, "MENU"), "MENU save");
  SendMessageW(main, WM_COMMAND, 64000, 0);  // no such entry
  SendMessageW(main, WM_COMMAND, x, 0);
  EXPECT_EQ(next_starting(l, "MENU"), "MENU x");

  // An update changes the entry in place: the same ids, so commands already on their way land.
  l.send("MENUUPD x\tKept\ttrue\t0");
  const std::string kept_bar = "save#a|Kept\\tCtrl+S#b[g]|Off#c[g]|Copy\\tCtrl+C#d";
  menu_dump updated = dump_when(l, "item x menu main", kept_bar);
  EXPECT_EQ(updated.shape, kept_bar) << l.process->err();
  EXPECT_EQ(updated.ids, bar.ids);
  SendMessageW(main, WM_COMMAND, x, 0);  // now disabled
  l.send("MENUUPD nope\tZ\t1\t1");
  l.send("MENUUPD@nowhere\tx\tZ");
  SendMessageW(main, WM_COMMAND, save, 0);
  EXPECT_EQ(next_starting(l, "MENU"), "MENU save");

  // The window's own bar, then back to the application menu (whose spec kept the update).
  for (const char* line : {"MENUBEGIN@main", "MENU Own", "ITEM mine", "MENUEND"}) l.send(line);
  EXPECT_EQ(dump_when(l, "bar main shown", "Own{mine#a}").shape, "Own{mine#a}") << l.process->err();
  l.send("MENURESET@main");
  const std::string kept_file_bar = "File{" + kept_bar + "}";
  menu_dump reset = dump_when(l, "bar main shown", kept_file_bar);
  EXPECT_EQ(reset.shape, kept_file_bar) << l.process->err();
  ASSERT_EQ(reset.ids.size(), 4u);
  SendMessageW(main, WM_COMMAND, reset.ids[0], 0);
  EXPECT_EQ(next_starting(l, "MENU"), "MENU save");
  EXPECT_EQ(l.process->err().find("item nope"), std::string::npos);
  EXPECT_EQ(l.quit(), DWORD(0));
}

TEST(MenusLaunch, UnclosedBlockHotkeysAndKeystrokes) {
  normal_launcher l(debug_launch());
  main_of(l);
  // A block that is never closed builds nothing; other commands go on working.
  for (const char* line : {"MENUBEGIN", "MENU File", "ITEM x", "SUB more", "ITEM y"}) l.send(line);
  l.send("HKREG 1 boss\tctrl+shift+k");
  EXPECT_EQ(next_starting(l, "GOT 1 "), "GOT 1 {\"ok\":true}");
  l.send("HKREG 2 twin\tcmd+SHIFT+K");  // the same combination, held by boss
  EXPECT_EQ(next_starting(l, "GOT 2 "),
            "GOT 2 {\"ok\":false,\"error\":\"the system refused it (another app may hold it)\"}");
  l.send("HKREG 3 bad\tctrl+nope");
  EXPECT_EQ(next_starting(l, "GOT 3 "), "GOT 3 {\"ok\":false,\"error\":\"needs exactly one known key plus modifiers\"}");
  EXPECT_TRUE(err_has(l, "vorlix: hotkey \"ctrl+nope\" not registered: needs exactly one known key plus modifiers\n"));
  l.send("HKREG 4 nokey");  // no combination field: dropped, no reply
  l.send("HKREG 5 \tctrl+alt");
  EXPECT_EQ(next_starting(l, "GOT "), "GOT 5 {\"ok\":false,\"error\":\"needs exactly one known key plus modifiers\"}");

  keys({{VK_CONTROL, false}, {VK_SHIFT, false}, {'K', false}, {'K', true}, {VK_SHIFT, true}, {VK_CONTROL, true}});
  EXPECT_EQ(next_starting(l, "HOTKEY"), "HOTKEY boss");
  l.send("HKREG 6 boss\t");  // an empty combination only unregisters
  EXPECT_EQ(next_starting(l, "GOT 6 "), "GOT 6 {\"ok\":true}");
  keys({{VK_CONTROL, false}, {VK_SHIFT, false}, {'K', false}, {'K', true}, {VK_SHIFT, true}, {VK_CONTROL, true}});
  l.send("HKUNREG nobody");
  l.send("KEYSTROKE 7 ctrl+k+j");
  EXPECT_EQ(next_starting(l, "GOT 7", 3000), "GOT 7 {\"ok\":false,\"trusted\":true}");  // and no HOTKEY before it
  EXPECT_EQ(l.server.pending().find("HOTKEY"), std::string::npos);

  // Keystrokes land in whatever has the focus: an edit box of this process.
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 100, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(edit);
  SetFocus(edit);
  l.send("KEYSTROKE 8 shift+h");
  EXPECT_EQ(next_starting(l, "GOT 8"), "GOT 8 {\"ok\":true,\"trusted\":true}");
  l.send("KEYSTROKE 9 i");
  EXPECT_EQ(next_starting(l, "GOT 9"), "GOT 9 {\"ok\":true,\"trusted\":true}");
  std::wstring typed;
  ULONGLONG end = GetTickCount64() + 5000;
  while (typed != L"Hi" && GetTickCount64() < end) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    wchar_t buffer[32] = {};
    GetWindowTextW(edit, buffer, 32);
    typed = buffer;
    Sleep(20);
  }
  EXPECT_EQ(typed, L"Hi");
  DestroyWindow(edit);
  EXPECT_EQ(l.process->err().find("menu-dump bar"), std::string::npos);
  EXPECT_EQ(l.quit(), DWORD(0));
}

TEST(MenusLaunch, TrayIconClicksMenuAndRemoval) {
  normal_launcher l(debug_launch());
  HWND main = main_of(l);
  std::string tip(10000, 't');
  l.send("TRAYBEGIN My title\temoji:\xE2\xAD\x90\t1\t" + tip + "\t0");
  for (const char* line : {"ITEM open\tOpen", "ROLEITEM copy", "ROLEITEM standard", "SEP", "ITEM quit\tQuit", "TRAYEND"})
    l.send(line);
  // Wine has no emoji font: the application icon stands in.
  EXPECT_TRUE(err_has(l, "launcher: tray shown icon=application tip-units=127 tip=" + std::string(127, 't') + "\n"))
      << l.process->err();
  EXPECT_EQ(dump_when(l, "tray", "Open#a|-|Quit#b").shape, "Open#a|-|Quit#b") << l.process->err();

  PostMessageW(main, WM_APP + 2, 1, WM_LBUTTONUP);  // primary click off: the menu opens
  choose_first_entry_of_open_menu(l);
  EXPECT_EQ(next_starting(l, "TRAY"), "TRAY open");
  PostMessageW(main, WM_APP + 2, 1, WM_MOUSEMOVE);  // ignored

  // A new tray menu arrives while the old one is open: the open one is destroyed only
  // once it has closed, and the next click shows the new one.
  PostMessageW(main, WM_APP + 2, 1, WM_RBUTTONUP);
  EXPECT_TRUE(holds_within([&] { return menu_open_in(l.process->pid()); }));
  for (const char* line : {"TRAYBEGIN My title\t\t1\ttip", "ITEM fresh\tFresh", "TRAYEND"}) l.send(line);
  EXPECT_EQ(dump_when(l, "tray", "Fresh#a").shape, "Fresh#a") << l.process->err();
  tap(VK_ESCAPE);
  EXPECT_TRUE(holds_within([&] { return !menu_open_in(l.process->pid()); }));
  Sleep(100);
  PostMessageW(main, WM_APP + 2, 1, WM_LBUTTONUP);
  choose_first_entry_of_open_menu(l);
  EXPECT_EQ(next_starting(l, "TRAY"), "TRAY fresh");

  // Primary click on, no items: every click is a TRAYCLICK; the tip falls back to the title.
  l.send("TRAYBEGIN Title only\tsf:star.fill\t1\t\t1");
  l.send("TRAYEND");
  EXPECT_TRUE(err_has(l, "launcher: tray shown icon=application tip-units=10 tip=Title only\n")) << l.process->err();
  PostMessageW(main, WM_APP + 2, 1, WM_LBUTTONUP);
  EXPECT_EQ(next_starting(l, "TRAY"), "TRAYCLICK");
  PostMessageW(main, WM_APP + 2, 1, WM_RBUTTONUP);
  EXPECT_EQ(next_starting(l, "TRAY"), "TRAYCLICK");

  // An image file, and one that is not there.
  std::wstring png = l.dir + L"\\tray.png";
  ASSERT_TRUE(write_png(png));
  l.send("TRAYBEGIN Picture\t" + utf8_of(png));
  l.send("TRAYEND");
  EXPECT_TRUE(err_has(l, "launcher: tray shown icon=file tip-units=7 tip=Picture\n")) << l.process->err();
  l.send("TRAYBEGIN Missing\t" + utf8_of(l.dir) + "\\nope.png");
  l.send("TRAYEND");
  EXPECT_TRUE(err_has(l, "launcher: tray shown icon=application tip-units=7 tip=Missing\n")) << l.process->err();

  l.send("TRAYREMOVE");
  l.send("TRAYREMOVE");
  l.send("TRAYBEGIN");  // nothing at all: the application title
  l.send("TRAYEND");
  EXPECT_TRUE(err_has(l, "launcher: tray shown icon=application tip-units=6 tip=vorlix\n")) << l.process->err();
  std::string err = l.process->err();
  std::size_t first = err.find("launcher: tray deleted\n");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(err.find("launcher: tray deleted\n", first + 1), std::string::npos);  // the second removal did nothing

  // The shell restarted: the icon is added again.
  PostMessageW(main, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(err_has(l, "launcher: tray re-added\n"));
  EXPECT_EQ(l.quit(), DWORD(0));
  // The call is made; whether Wine's shell still had the icon of a window that the engine
  // has just destroyed is a race, so its answer is not looked at.
  EXPECT_TRUE(err_has(l, "launcher: tray deleted at shutdown (")) << l.process->err();
}

TEST(MenusLaunch, AcceleratorsAndContextMenusThroughTheWebView) {
  normal_launcher l(debug_launch());
  main_of(l);
  for (const char* line : {"MENUBEGIN", "MENU File", "ITEM save\tSave\tcmd+s", "ITEM big\tBig\tcmd+S",
                           "ITEM dis\tDis\tcmd+d\td", "ITEM f5\tReload\tf5", "MENUEND"})
    l.send(line);
  ASSERT_TRUE(err_has(l, "menu-dump bar main shown"));
  auto accel = [&](const std::string& fields) {
    return l.call(R"({"op":"accelerator",)" + fields + "}")["handled"].boolean();
  };
  EXPECT_TRUE(accel(R"("key":83,"ctrl":true)"));
  EXPECT_EQ(next_starting(l, "MENU"), "MENU save");
  EXPECT_TRUE(accel(R"("key":83,"ctrl":true,"shift":true)"));
  EXPECT_EQ(next_starting(l, "MENU"), "MENU big");
  EXPECT_TRUE(accel(R"("key":68,"ctrl":true)"));   // disabled: swallowed, no event
  EXPECT_FALSE(accel(R"("key":83)"));              // no Ctrl
  EXPECT_FALSE(accel(R"("key":116,"ctrl":true)")); // named keys never fire
  EXPECT_FALSE(accel(R"("key":83,"ctrl":true,"kind":"keyUp")"));
  EXPECT_FALSE(accel(R"("key":123)"));  // F12 outside developer mode reaches the page
  EXPECT_EQ(l.state()["devtools"].integer(), 0);
  EXPECT_TRUE(accel(R"("key":83,"ctrl":true)"));
  EXPECT_EQ(next_starting(l, "MENU"), "MENU save");  // nothing came from the disabled one

  // The web view's default menu until the backend gives one.
  EXPECT_FALSE(l.call(R"({"op":"contextMenu","x":10,"y":10})")["handled"].boolean());
  for (const char* line : {"CTXBEGIN", "ITEM one\tOne", "ROLEITEM copy", "ITEM two\tTwo", "CTXEND"}) l.send(line);
  ASSERT_TRUE(err_has(l, "menu-dump ctx One#"));
  value raised = l.call(R"({"op":"contextMenu","x":10,"y":10,"async":true})");
  choose_first_entry_of_open_menu(l);
  EXPECT_EQ(next_starting(l, "CTX"), "CTX one");
  EXPECT_TRUE(l.call(R"({"op":"event","event":)" + std::to_string(raised["event"].integer()) + "}")["handled"].boolean());

  l.send("CTXCLEAR");
  l.send("CTXSUPPRESS 1");
  ASSERT_TRUE(err_has(l, "menu-dump ctx (none)"));
  EXPECT_TRUE(l.call(R"({"op":"contextMenu","x":10,"y":10})")["handled"].boolean());
  l.send("CTXSUPPRESS 0");
  // The wire line and the page call take different roads: asked until the line has landed.
  bool handled = true;
  for (ULONGLONG end = GetTickCount64() + 5000; handled && GetTickCount64() < end; Sleep(50))
    handled = l.call(R"({"op":"contextMenu","x":10,"y":10})")["handled"].boolean();
  EXPECT_FALSE(handled);
  EXPECT_EQ(l.quit(), DWORD(0));
}

TEST(MenusLaunch, PageDropsAndTheDropScript) {
  normal_launcher l(debug_launch());
  value s = l.state_when(navigated);
  bool has_script = false;
  for (std::size_t i = 0; i < s["scripts"].size(); ++i)
    has_script = has_script || s["scripts"][i]["code"].str().find("'vorlix-drop'") != std::string::npos;
  EXPECT_TRUE(has_script);
  l.call(R"({"op":"postMessage","string":"vorlix-drop","files":["C:\\a.txt","C:\\b \"c\".txt"]})");
  EXPECT_EQ(next_starting(l, "DROP"), R"(DROP ["C:\\a.txt","C:\\b \"c\".txt"])");
  l.call(R"({"op":"postMessage","string":"vorlix-drop"})");  // no files: nothing
  l.call(R"({"op":"postMessage","string":"vorlix-drop","files":["C:\\x"]})");
  EXPECT_EQ(next_starting(l, "DROP"), R"(DROP ["C:\\x"])");
  EXPECT_TRUE(err_has(l, "dragdbg: drop-in: []\n"));
  // A file the page made itself has no path on disk: it is not reported as one.
  l.call(R"({"op":"postMessage","string":"vorlix-drop","files":[""]})");
  l.call(R"({"op":"postMessage","string":"vorlix-drop","files":["","C:\\y"]})");
  EXPECT_EQ(next_starting(l, "DROP"), R"(DROP ["C:\\y"])");
  EXPECT_EQ(l.quit(), DWORD(0));
}

TEST(MenusLaunch, OlderWebViewsAndDeveloperMode) {
  launch_options o = debug_launch();
  o.env.push_back({L"VORLIX_DEBUG", L"1"});
  o.env.push_back({L"VORLIX_STANDIN_WEBVIEW_VERSION", L"10"});  // no context-menu event
  normal_launcher l(o);
  main_of(l);
  EXPECT_EQ(l.state()["handlers"]["ContextMenuRequested"].integer(), 0);
  // Without the event, suppression turns the web view's own menus off and on.
  l.send("CTXSUPPRESS 1");
  value s = l.state_when([](const value& v) { return !v["settings"]["AreDefaultContextMenusEnabled"].boolean(); });
  EXPECT_FALSE(s["settings"]["AreDefaultContextMenusEnabled"].boolean());
  EXPECT_FALSE(l.call(R"({"op":"contextMenu","x":1,"y":1})")["raised"].boolean());
  l.send("CTXSUPPRESS 0");
  s = l.state_when([](const value& v) { return v["settings"]["AreDefaultContextMenusEnabled"].boolean(); });
  EXPECT_TRUE(s["settings"]["AreDefaultContextMenusEnabled"].boolean());

  EXPECT_TRUE(l.call(R"({"op":"accelerator","key":123})")["handled"].boolean());
  EXPECT_EQ(l.state()["devtools"].integer(), 1);
  EXPECT_EQ(l.quit(), DWORD(0));
}

TEST(MenusLaunch, RoleItemsTypeTheirKeysIntoTheFocusedWindow) {
  normal_launcher l(debug_launch());
  HWND main = main_of(l);
  for (const char* line : {"MENUBEGIN", "MENU Edit", "ROLEITEM copy", "ROLEITEM nonsense", "MENUEND"}) l.send(line);
  menu_dump bar = dump_when(l, "bar main shown", "Edit{Copy\\tCtrl+C#a}");
  ASSERT_EQ(bar.shape, "Edit{Copy\\tCtrl+C#a}") << l.process->err();

  HWND edit = CreateWindowExW(0, L"EDIT", L"copied", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 100, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(edit);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  PostMessageW(main, WM_COMMAND, bar.ids[0], 0);  // the role acts; no event
  std::string clip;
  ULONGLONG end = GetTickCount64() + 5000;
  while (clip != "copied" && GetTickCount64() < end) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    if (OpenClipboard(nullptr)) {
      if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* w = static_cast<const wchar_t*>(GlobalLock(h))) {
          clip = utf8_of(w);
          GlobalUnlock(h);
        }
      }
      CloseClipboard();
    }
    Sleep(20);
  }
  EXPECT_EQ(clip, "copied");
  DestroyWindow(edit);
  l.send("KEYSTROKE 1 a");
  EXPECT_EQ(next_starting(l, "GOT 1"), "GOT 1 {\"ok\":true,\"trusted\":true}");
  EXPECT_EQ(l.server.received().find("MENU "), std::string::npos);
  EXPECT_EQ(l.quit(), DWORD(0));
}
