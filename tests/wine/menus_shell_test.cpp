// The menus and drop-in shell on windows of this process (menus of another
// process cannot be read under Wine): real Win32 menus, page size, live patches and the
// drop target's file list. Wire events go to a pipe of this test.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "menus_input/context/context_menu_win.h"
#include "menus_input/dragdrop/drag_objects_win.h"
#include "menus_input/dragdrop/file_list.h"
#include "menus_input/menus/menu_tables.h"
#include "menus_input/tray/tray_icon.h"
#include "peer/peer.h"
#include "text/text.h"
#include "windows/hooks.h"
#include "windows/window_registry.h"
#include "wire/link.h"

using namespace vorlix;
using namespace vorlix::menus_input;
using wire::item_list;
using wire::menu_item;
using wire::top_menu;

namespace {

// The launcher's wire end, connected to a pipe of this test.
struct wire_capture {
  // The pipe is created with this member, before the constructor body runs, so its name is there
  // for connect. Both ends are served by one thread: connect has to return before accept is
  // called, and accept then waits up to five seconds for it.
  peer::pipe_server server;
  wire_capture() {
    EXPECT_TRUE(wire::connect(server.name_utf8()));
    EXPECT_TRUE(server.accept(5000));
  }
  std::string next(DWORD ms = 3000) { return server.read_line(ms).value_or("<none>"); }
};

// The letters in flags may come in any order: 'c' checks the entry, 'd' disables it, and an empty
// string leaves it enabled and unchecked.
menu_item item(std::string id, std::string label = "", std::string accel = "", std::string flags = "") {
  menu_item i;
  i.id = std::move(id);
  i.label = std::move(label);
  i.accelerator = std::move(accel);
  i.checked = flags.find('c') != std::string::npos;
  i.disabled = flags.find('d') != std::string::npos;
  return i;
}
// Only the role is set. Id and label stay empty, so the text such an entry shows has to come from
// the menu code.
menu_item role(std::string r) {
  menu_item i;
  i.role = std::move(r);
  return i;
}
menu_item sep() {
  menu_item i;
  i.separator = true;
  return i;
}

// A plain system window class is enough, because the tests call the menu functions directly
// instead of sending WM_COMMAND. SW_SHOWNA shows the window without activating it.
HWND make_window(DWORD style, const wchar_t* title) {
  HWND hwnd = CreateWindowExW(0, L"STATIC", title, style, 50, 50, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  EXPECT_TRUE(IsWindow(hwnd));
  ShowWindow(hwnd, SW_SHOWNA);
  return hwnd;
}

// The client area leaves out the menu bar, so comparing this height before and after a bar is
// attached shows whether the page lost room to it.
int client_height(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r.bottom - r.top;
}

// The text includes the tab and the accelerator after it. A position that does not exist leaves
// the buffer zeroed and gives an empty string.
std::string text_of(HMENU menu, int pos) {
  wchar_t buffer[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(pos), buffer, 256, MF_BYPOSITION);
  return text::utf16_to_utf8(buffer);
}

// For a missing entry GetMenuState returns -1, which has every flag bit set, so a flag test means
// something only where the entry is known to exist.
UINT state_of(HMENU menu, int pos) { return GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION); }

// GetMenuItemCount gives -1 for a null menu, so a window without a bar yields an empty list.
std::vector<std::string> titles(HMENU bar) {
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(bar); ++i) out.push_back(text_of(bar, i));
  return out;
}

// The same wire id can be live in several windows at once, each copy with its own command id; the
// owner picks the copy. Rebuilding a bar makes new records, so ids are looked up when needed. Zero
// means no such entry.
unsigned id_of(const std::string& wire_id, HWND owner) {
  const menus::item_record* r = menus::find_item(wire_id, owner);
  return r ? r->command_id : 0;
}

// MF_BYCOMMAND also searches submenus, so the handle may be the menu that holds the entry or one
// above it.
std::string entry_text_by_id(HMENU menu, unsigned id) {
  wchar_t buffer[256] = {};
  GetMenuStringW(menu, id, buffer, 256, MF_BYCOMMAND);
  return text::utf16_to_utf8(buffer);
}

// Puts two real windows into the process-wide registry, as "main" and "w2", for the length of one
// test. Tests that also use wire_capture declare it first, so this cleanup runs while the pipe
// still exists.
struct windows_in_place {
  HWND main = make_window(WS_OVERLAPPEDWINDOW, L"main");
  HWND second = make_window(WS_OVERLAPPEDWINDOW, L"w2");
  windows_in_place() {
    windows::window_registry().main.hwnd = main;
    auto rec = std::make_unique<windows::window_state>();
    rec->hwnd = second;
    windows::window_registry().secondary["w2"] = std::move(rec);
  }
  // The order matters: menus, context menu and tray are emptied while the windows are still
  // registered, then the registry forgets the handles, and only then are the windows destroyed.
  // Otherwise the registry would hold handles of dead windows.
  ~windows_in_place() {
    menus::apply_menu("", {});
    context::set_context_menu({}, false);
    tray::apply_tray({"", "", "", false, true, {}});
    windows::window_registry().secondary.clear();
    // The item table is shared by the whole process. A fresh one keeps leftover records out of the
    // next test, where exact sizes are compared.
    menus::menu_items() = menus::menu_table{};
    windows::window_registry().main.hwnd = nullptr;
    windows::window_registry().main.menu_bar.reset();
    windows::window_registry().main.menu_override.clear();
    // An override left set would make the next test's main window keep a menu of its own instead
    // of taking the application menu.
    windows::window_registry().main.has_menu_override = false;
    DestroyWindow(main);
    DestroyWindow(second);
  }
};

}  // namespace

TEST(MenusShell, BarsRolesEventsAndPageSize) {
  wire_capture wire;
  windows_in_place w;
  // Measured before any bar exists, as the baseline for the height checks below.
  int main_height = client_height(w.main), second_height = client_height(w.second);

  // Four menus give two titles: "app" adds none, the first "edit" menu appears as "Edit" whatever
  // its label says, and the second "edit" menu is dropped with its items. The single "standard"
  // role grows into seven entries, from Undo at position 0 to Select All at 6.
  menus::apply_menu("", {{"App", "app", {item("about")}},
                         {"File", "", {item("save"), item("x", "Save", "cmd+s", "c"), sep(), item("off", "Off", "", "d")}},
                         {"Ignored", "edit", {role("standard")}},
                         {"Second edit", "edit", {item("never")}}});
  HMENU bar = GetMenu(w.main);
  ASSERT_TRUE(bar);
  EXPECT_EQ(titles(bar), (std::vector<std::string>{"File", "Edit"}));
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(text_of(file, 0), "save");
  EXPECT_EQ(text_of(file, 1), "Save\tCtrl+S");
  EXPECT_TRUE(state_of(file, 1) & MF_CHECKED);
  EXPECT_TRUE(state_of(file, 2) & MF_SEPARATOR);
  EXPECT_TRUE(state_of(file, 3) & MF_GRAYED);
  HMENU edit = GetSubMenu(bar, 1);
  ASSERT_EQ(GetMenuItemCount(edit), 7);
  EXPECT_EQ(text_of(edit, 0), "Undo\tCtrl+Z");
  EXPECT_EQ(text_of(edit, 6), "Select All\tCtrl+A");
  EXPECT_EQ(menus::find_item("never"), nullptr);
  EXPECT_EQ(client_height(w.main), main_height);  // the bar took window height, not page height
  // The empty window name addresses the application menu, which goes to each window that has no
  // menu of its own.
  EXPECT_TRUE(GetMenu(w.second));
  EXPECT_EQ(client_height(w.second), second_height);

  // The silence is proved by the next read: had this sent anything, that line would arrive before
  // "MENU save".
  menus::choose_item(id_of("off", w.main), "MENU");  // disabled: nothing
  // Chosen through the second window's copy, yet the event is the same, since it carries the item
  // id and no window.
  menus::choose_item(id_of("save", w.second), "MENU");
  EXPECT_EQ(wire.next(), "MENU save");
  menus::choose_item(999, "MENU");  // no such entry
  menus::choose_item(id_of("x", w.main), "MENU");
  EXPECT_EQ(wire.next(), "MENU x");

  // A window with its own menu keeps it when the application menu changes.
  menus::apply_menu("w2", {{"Own", "", {item("mine")}}});
  menus::apply_menu("", {{"Other", "", {item("a")}}});
  EXPECT_EQ(titles(GetMenu(w.second)), std::vector<std::string>{"Own"});
  EXPECT_EQ(titles(GetMenu(w.main)), std::vector<std::string>{"Other"});
  EXPECT_EQ(menus::find_item("save"), nullptr);  // the old bars' items are gone
  // The window takes the application menu as it is now, "Other", not the one that was in force
  // when it got its own.
  menus::reset_menu("w2");
  EXPECT_EQ(titles(GetMenu(w.second)), std::vector<std::string>{"Other"});
  EXPECT_EQ(client_height(w.second), second_height);

  // A bar of nothing but roles other than edit is no bar; the page keeps its size.
  menus::apply_menu("", {{"App", "app", {item("a")}}});
  EXPECT_EQ(GetMenu(w.main), nullptr);
  EXPECT_EQ(client_height(w.main), main_height);

  // Unknown windows and bad updates change nothing.
  menus::apply_menu("nope", {{"X", "", {item("x")}}});
  menus::reset_menu("nope");
  menus::update_menu("nope", {"a", "Z"});
  menus::update_menu("", {"does-not-exist", "Z", "1", "0"});
  // Without even an id there is nothing to look up, so an empty field list has to be tolerated.
  menus::update_menu("", {});
  EXPECT_EQ(menus::find_item("x"), nullptr);
}

TEST(MenusShell, HiddenBarsStillHoldTheirItems) {
  windows_in_place w;
  HWND frameless = make_window(WS_POPUP, L"frameless");
  // The registry's main slot is pointed at the frameless window, so "main" now builds its bar for
  // that one.
  windows::window_registry().main.hwnd = frameless;
  menus::apply_menu("main", {{"File", "", {item("save", "Save", "cmd+s")}}});
  // The bar is built and owned by the window's state but not attached, which is why GetMenu finds
  // none while its accelerators can still be matched.
  EXPECT_TRUE(windows::window_registry().main.menu_bar.get());
  EXPECT_EQ(GetMenu(frameless), nullptr);
  const menus::item_record* r = menus::menu_items().match_accelerator(frameless, 's', false, false);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, "save");

  // The slot goes back to the real window before the frameless one is destroyed, so the registry
  // never names a dead window.
  windows::window_registry().main.hwnd = w.main;
  windows::window_registry().main.transparent = true;
  menus::apply_menu("main", {{"File", "", {item("save")}}});
  EXPECT_TRUE(windows::window_registry().main.menu_bar.get());
  EXPECT_EQ(GetMenu(w.main), nullptr);
  // Changing the flag alone does not touch the window. The rebuild reads it again and attaches a
  // bar from the stored menu, with no new apply_menu.
  windows::window_registry().main.transparent = false;
  menus::rebuild_menu_bar(w.main);
  EXPECT_TRUE(GetMenu(w.main));
  DestroyWindow(frameless);
}

TEST(MenusShell, UpdatesReachEveryLiveEntryOrOneWindow) {
  wire_capture wire;
  windows_in_place w;
  menus::apply_menu("", {{"File", "", {item("save", "Save", "cmd+s", "")}}});
  tray::apply_tray({"t", "", "", false, false, {item("save", "Save")}});
  // The fields are id, label, checked, enabled. "true" is not "1", so the entry ends up unchecked,
  // and "0" disables it.
  const std::vector<std::string> patch = {"save", "Keep", "true", "0"};
  menus::update_menu("", patch);
  // One entry in each window's bar and one in the tray menu.
  ASSERT_EQ(menus::menu_items().with_id("save").size(), 3u);
  for (const menus::item_record* r : menus::menu_items().with_id("save")) {
    HMENU m = static_cast<HMENU>(r->menu);
    EXPECT_EQ(r->label, "Keep");
    EXPECT_FALSE(r->checked);  // only "1" checks
    EXPECT_FALSE(r->enabled);
    EXPECT_TRUE(GetMenuState(m, r->command_id, MF_BYCOMMAND) & MF_GRAYED);
    std::string shown = entry_text_by_id(m, r->command_id);
    // A new label keeps each entry's own accelerator: the bar entries were made with cmd+s and
    // still show Ctrl+S, while the tray entry never had one.
    EXPECT_EQ(shown, r->kind == menus::item_kind::menu ? "Keep\tCtrl+S" : "Keep");
  }
  menus::choose_item(id_of("save", w.main), "MENU");  // disabled now: nothing

  // Naming a window limits the patch to its entries; the main window's copy stays "Keep".
  menus::update_menu("w2", {"save", "Only here", "1", "1"});
  EXPECT_EQ(menus::find_item("save", w.second)->label, "Only here");
  EXPECT_TRUE(menus::find_item("save", w.second)->checked);
  EXPECT_EQ(menus::find_item("save", w.main)->label, "Keep");
  // This pointer is used again after the next update, which relies on updates patching the record
  // in place. After the rebuild further down the item is looked up anew.
  const menus::item_record* r2 = menus::find_item("save", w.second);
  EXPECT_TRUE(GetMenuState(static_cast<HMENU>(r2->menu), r2->command_id, MF_BYCOMMAND) & MF_CHECKED);
  // The relabelled entry kept its check mark.
  menus::update_menu("w2", {"save", "Again"});
  EXPECT_TRUE(GetMenuState(static_cast<HMENU>(r2->menu), r2->command_id, MF_BYCOMMAND) & MF_CHECKED);
  // w2 has no menu of its own: a rebuild shows the application menu, whose spec was
  // patched by the update for every window.
  menus::rebuild_menu_bar(w.second);
  // The patches sent to w2 alone, "Only here" and "Again", changed just the live entry and are
  // lost with it.
  EXPECT_EQ(menus::find_item("save", w.second)->label, "Keep");
  EXPECT_FALSE(menus::find_item("save", w.second)->enabled);

  tray::apply_tray({"", "", "", false, true, {}});
  EXPECT_EQ(menus::menu_items().with_id("save").size(), 2u);  // the tray's went with its menu
}

TEST(MenusShell, CommandIdsStayChoosableAfterManyRebuilds) {
  wire_capture wire;
  windows_in_place w;
  // A bar that is built but not attached: the rebuilds cost no frame changes.
  HWND frameless = make_window(WS_POPUP, L"frameless");
  windows::window_registry().main.hwnd = frameless;
  menus::apply_menu("w2", {{"Keep", "", {item("kept")}}});
  wire::item_list five = {item("a"), item("b"), item("c"), item("d"), item("e")};
  // 14,000 rebuilds of five items hand out 70,000 ids, more than the 65,536 values that fit the
  // 16-bit id of WM_COMMAND. The numbering therefore has to start over within its range and pass
  // by the id that "kept" still holds.
  for (int i = 0; i < 70000 / 5; ++i) menus::apply_menu("main", {{"F", "", five}});
  unsigned kept = id_of("kept", w.second);
  unsigned latest = id_of("e", frameless);
  EXPECT_GE(latest, menus::first_command_id);
  EXPECT_LE(latest, menus::last_command_id);
  // If the id of "kept" had been given out again, this could report one of the five newer items
  // instead.
  menus::choose_item(kept, "MENU");
  EXPECT_EQ(wire.next(), "MENU kept");
  menus::choose_item(latest, "MENU");
  EXPECT_EQ(wire.next(), "MENU e");
  // The five entries of the last rebuild plus "kept": each rebuild removed the records of the bar
  // it replaced.
  EXPECT_EQ(menus::menu_items().size(), 6u);
  windows::window_registry().main.hwnd = w.main;
  DestroyWindow(frameless);
}

TEST(MenusShell, ContextMenuItemsAreKindCtxAndReplaced) {
  windows_in_place w;
  context::set_context_menu({item("one"), role("copy"), item("two")}, true);
  EXPECT_EQ(menus::find_item("one")->kind, menus::item_kind::ctx);
  EXPECT_EQ(menus::menu_items().size(), 3u);  // the copy role item is there, unindexed
  // An empty list takes the previous entries out of the table, role entry included.
  context::set_context_menu({}, false);
  EXPECT_EQ(menus::menu_items().size(), 0u);
}

namespace {

// The block is movable, so it has to be locked for the copy and unlocked before it is passed on.
// Nothing here frees it: the test gives the handle to the data object and keeps none.
HGLOBAL block_of(const std::vector<std::wstring>& paths) {
  auto bytes = dragdrop::dropfiles_block(paths);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// A data object with text only.
class text_only final : public IDataObject {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are fixed because the object lives on the test's stack; Release must not delete it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Every format is refused, CF_HDROP included, so the drop target finds no files here, just as
  // through QueryGetData.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

}  // namespace

TEST(DropShell, DropTargetSendsFullPathsAndRefusesOtherData) {
  wire_capture wire;
  // Drag and drop belongs to OLE, which has to be initialised on the thread that uses it.
  OleInitialize(nullptr);
  // 3 + 300 + 8 = 311 characters, beyond the 260 of MAX_PATH, so a fixed buffer of that size would
  // cut it short.
  std::wstring long_path = L"C:\\" + std::wstring(300, L'x') + L"\\end.txt";
  auto data = dragdrop::make_hdrop_data_object(block_of({L"C:\\a.txt", long_path, L"C:\\\u00e9 \"q\".txt"}));
  auto target = dragdrop::make_drop_target();

  // 99 equals neither DROPEFFECT_COPY nor DROPEFFECT_NONE, so the check passes only if DragEnter
  // wrote the effect.
  DWORD effect = 99;
  target->DragEnter(data.Get(), MK_LBUTTON, {0, 0}, &effect);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  // DragOver is not given the data object, so the target has to remember what DragEnter decided.
  target->DragOver(MK_LBUTTON, {0, 0}, &effect);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  target->Drop(data.Get(), 0, {0, 0}, &effect);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
  // The expected line is built with drop_event itself, so this checks the paths and their
  // conversion to UTF-8 rather than the format of the event.
  EXPECT_EQ(wire.next(), dragdrop::drop_event({"C:\\a.txt", text::utf16_to_utf8(long_path),
                                               "C:\\\xC3\xA9 \"q\".txt"}));

  // The same target has just accepted files; this DragEnter has to replace that earlier decision.
  text_only plain;
  target->DragEnter(&plain, MK_LBUTTON, {0, 0}, &effect);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
  target->Drop(&plain, 0, {0, 0}, &effect);
  EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
  EXPECT_EQ(wire.server.read_line(300), std::nullopt);  // nothing sent

  // The data object answers only CF_HDROP in global memory, with a copy each time.
  FORMATETC wrong{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(data->QueryGetData(&wrong), DV_E_FORMATETC);
  FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM a{}, b{};
  ASSERT_EQ(data->GetData(&files, &a), S_OK);
  ASSERT_EQ(data->GetData(&files, &b), S_OK);
  // Each caller owns the block it receives and frees it with ReleaseStgMedium. With one shared
  // handle, the second release below would free it twice.
  EXPECT_NE(a.hGlobal, b.hGlobal);
  // The index 0xFFFFFFFF asks DragQueryFileW for the number of files instead of a name.
  EXPECT_EQ(DragQueryFileW(static_cast<HDROP>(a.hGlobal), 0xFFFFFFFF, nullptr, 0), 3u);
  ReleaseStgMedium(&a);
  ReleaseStgMedium(&b);
  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  FORMATETC got{};
  ULONG n = 0;
  EXPECT_EQ(formats->Next(1, &got, &n), S_OK);
  EXPECT_EQ(got.cfFormat, CF_HDROP);
  formats->Release();
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);

  // Both references are given up before the counter is read. Zero then shows that neither the
  // drags nor the enumerator kept an object alive.
  target.Reset();
  data.Reset();
  EXPECT_EQ(dragdrop::live_drag_objects.load(), 0);
}

namespace {

// What the tray asked of the shell, and what the shell answers.
std::vector<DWORD> shell_calls;
// These answers and the recorded calls outlast a single test, so each test sets the answers before
// it first applies an icon.
bool shell_takes_add = true, shell_takes_modify = true;

// Stands in for the shell's notify call. The message is recorded before the answer is chosen, so
// refused calls are in the list too.
BOOL WINAPI recording_shell(DWORD message, PNOTIFYICONDATAW data) {
  shell_calls.push_back(message);
  EXPECT_EQ(data->cbSize, sizeof(NOTIFYICONDATAW));
  // The shell knows an icon by its window and this id, so add, modify and delete must all use the
  // same one.
  EXPECT_EQ(data->uID, 1u);
  if (message == NIM_ADD) return shell_takes_add;
  if (message == NIM_MODIFY) return shell_takes_modify;
  return TRUE;
}

}  // namespace

TEST(TrayShell, PresentOnlyWhenTheShellTookTheIcon) {
  tray::set_shell_notify(&recording_shell);
  windows::feature_hooks().on_keep_running(&tray::icon_present);  // as the tray registers it
  tray::tray_request icon{"t", "", "tip", false, false, {}};

  // Refused: not present, so closing the main window would not hide it, and nothing is
  // deleted later.
  shell_takes_add = shell_takes_modify = false;
  tray::apply_tray(icon);
  EXPECT_FALSE(tray::icon_present());
  EXPECT_FALSE(windows::something_keeps_running());
  tray::apply_tray({"", "", "", false, true, {}});
  tray::remove_at_shutdown();
  // The single apply tried an add and then a modify, both refused. Neither the removal nor the
  // shutdown adds a NIM_DELETE, as there was no icon to delete.
  EXPECT_EQ(shell_calls, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));

  shell_calls.clear();
  shell_takes_add = shell_takes_modify = true;
  tray::apply_tray(icon);
  EXPECT_TRUE(tray::icon_present());
  EXPECT_TRUE(windows::something_keeps_running());
  tray::apply_tray(icon);  // present: modified
  // The shell lost the icon without telling: the modify is refused and the icon added anew.
  shell_takes_modify = false;
  tray::apply_tray(icon);
  EXPECT_TRUE(tray::icon_present());
  // The first apply adds, the second modifies, and the third has its modify refused and falls back
  // to a second add.
  EXPECT_EQ(shell_calls, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_MODIFY, NIM_ADD}));

  shell_calls.clear();
  tray::remove_at_shutdown();
  tray::remove_at_shutdown();
  EXPECT_EQ(shell_calls, std::vector<DWORD>{NIM_DELETE});  // once, by its one owner
  EXPECT_FALSE(tray::icon_present());
  // Later tests must not go on recording into shell_calls through this function.
  tray::set_shell_notify(nullptr);
}

TEST(TrayShell, TaskbarCreatedAddsAnIconTheShellRefusedBefore) {
  tray::set_shell_notify(&recording_shell);
  tray::tray_request icon{"t", "", "tip", false, false, {}};
  LRESULT ignored = 0;

  // Started before the taskbar: the add is refused; once the taskbar is there it is made.
  shell_calls.clear();
  shell_takes_add = shell_takes_modify = false;
  tray::apply_tray(icon);
  EXPECT_FALSE(tray::icon_present());
  shell_takes_add = shell_takes_modify = true;
  // Cleared so that only the calls made by the taskbar message are compared; the refused attempts
  // before it do not count.
  shell_calls.clear();
  // The handler is called directly, without the broadcast. It can add the icon because the refused
  // request was remembered, and it goes straight to NIM_ADD without trying a modify first.
  tray::on_taskbar_created(nullptr, 0, 0, 0, ignored);
  EXPECT_EQ(shell_calls, std::vector<DWORD>{NIM_ADD});
  EXPECT_TRUE(tray::icon_present());

  // Removed: a later taskbar restart brings nothing back.
  tray::apply_tray({"", "", "", false, true, {}});
  // Drops the calls the removal itself made, so the empty list below speaks for the taskbar
  // message alone.
  shell_calls.clear();
  tray::on_taskbar_created(nullptr, 0, 0, 0, ignored);
  EXPECT_TRUE(shell_calls.empty());
  EXPECT_FALSE(tray::icon_present());
  tray::set_shell_notify(nullptr);
}
