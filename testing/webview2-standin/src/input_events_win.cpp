// User-caused events: accelerator keys (on the controller), context-menu requests and
// script dialogs.
#include "deferred_args.h"
#include "dialog_args.h"
#include "loop.h"
#include "objects.h"
#include "raised.h"

namespace vorlix::standin {

namespace {

// Raises accelerator-key, context-menu, script-dialog and focus events on a view or its
// controller. The raise functions serve JSON requests: each reads the request first, then gives
// raise_and_answer a callback that builds the args, registers their snapshot through describe and
// only then runs the handlers. The snapshot function holds a reference to the args, so it reports
// what handlers have set by the time it is asked. key_from_page and focus_from_page raise directly
// from real input, without a request or a reply.
class accelerator_args : public com_object<notimpl_ICoreWebView2AcceleratorKeyPressedEventArgs2> {
 public:
  accelerator_args(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key, COREWEBVIEW2_PHYSICAL_KEY_STATUS status, INT lparam)
      : kind_(kind), key_(key), status_(status), lparam_(lparam) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2AcceleratorKeyPressedEventArgs, &IID_ICoreWebView2AcceleratorKeyPressedEventArgs2});
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* v) override { return out_value(kind_, v); }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* v) override { return out_value(key_, v); }
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* v) override { return out_value(lparam_, v); }
  HRESULT STDMETHODCALLTYPE get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* v) override { return out_value(status_, v); }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { return out_value<BOOL>(handled_, v); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    // Reduced to a bool, so a nonzero value such as 5 reads back as 1.
    handled_ = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsBrowserAcceleratorKeyEnabled(BOOL* v) override { return out_value(browser_, v); }
  HRESULT STDMETHODCALLTYPE put_IsBrowserAcceleratorKeyEnabled(BOOL v) override {
    // Kept as given, unlike handled_; snapshot compares it with FALSE to get a flag.
    browser_ = v;
    return S_OK;
  }
  json::value snapshot() const {
    json::value v = json::value::make_object();
    v.set("handled", flag_value(handled_));
    v.set("browserAccelerator", flag_value(browser_ != FALSE));
    return v;
  }

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT key_;
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status_;
  INT lparam_;
  bool handled_ = false;
  BOOL browser_ = TRUE;
};

// Holds the modifier keys down in this thread's key state while the event runs, so a
// handler reading GetKeyState sees them as for a real key press.
class held_modifiers {
 public:
  explicit held_modifiers(const json::value& req) {
    // The whole table is saved before any change, because the destructor writes it back in full.
    GetKeyboardState(saved_);
    BYTE now[256];
    std::copy(std::begin(saved_), std::end(saved_), now);
    auto hold = [&](const char* key, std::initializer_list<int> vks) {
      if (!req[key].boolean()) return;
      // 0x80 is the high bit of a key's state byte, which marks it as down and makes GetKeyState
      // return a negative value. Keys that were not requested keep their saved state.
      for (int vk : vks) now[vk] = 0x80;
    };
    // The general and the left-hand code are both set, so a handler may test either one. The
    // Windows key has no general code and gets only the left one.
    hold("ctrl", {VK_CONTROL, VK_LCONTROL});
    hold("shift", {VK_SHIFT, VK_LSHIFT});
    hold("alt", {VK_MENU, VK_LMENU});
    hold("win", {VK_LWIN});
    SetKeyboardState(now);
  }
  ~held_modifiers() { SetKeyboardState(saved_); }

 private:
  BYTE saved_[256]{};
};

// The event belongs to the controller, so without one the request is answered with an error and no
// id is reserved.
void raise_accelerator(const json::value& req, webview_record& r, view& v, const reply_fn& reply) {
  if (!r.live_controller) return reply(error_answer("no controller"));
  ComPtr<controller> c(r.live_controller);
  ComPtr<view> keep(&v);
  // The names stand in the order of the enum's values, so the position found can be cast directly:
  // "keyUp" is 1, "systemKeyDown" is 2.
  auto kind = static_cast<COREWEBVIEW2_KEY_EVENT_KIND>(
      enum_field(req["kind"], {"keyDown", "keyUp", "systemKeyDown", "systemKeyUp"}, 0));
  UINT key = static_cast<UINT>(req["key"].integer());
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
  // A request without a repeat count describes a single press, as a real key message would with
  // count 1.
  status.RepeatCount = req.has("repeat") ? static_cast<UINT32>(req["repeat"].integer()) : 1;
  status.ScanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  status.IsMenuKeyDown = req["alt"].boolean();
  status.WasKeyDown = req["wasDown"].boolean();
  status.IsKeyReleased = kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP || kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
  // Packs the status into the layout of a key message's lParam, the same bits key_from_page
  // unpacks. Releasing a key with scan code 0x1E, repeat 1 and wasDown set gives 1 | 0x1E0000 |
  // 1<<30 | 1<<31 = 0xC01E0001, which is negative as an INT.
  INT lparam = static_cast<INT>(status.RepeatCount | (status.ScanCode << 16) | (status.IsMenuKeyDown ? 1u << 29 : 0) |
                                (status.WasKeyDown ? 1u << 30 : 0) | (status.IsKeyReleased ? 1u << 31 : 0));
  json::value modifiers = req;
  // Captures by value, because an async request runs this from a later message-loop turn, after
  // this function has returned. The two ComPtrs keep the controller and the view alive until then.
  raise_and_answer(req, reply, [=](int id) {
    ComPtr<accelerator_args> args = make<accelerator_args>(kind, key, status, lparam);
    describe(id, [args] { return args->snapshot(); });
    keep->note("AcceleratorKeyPressed");
    // Made inside the callback, so the keys are held only while handlers run, also when the raise
    // was posted. Its destructor restores the key state as the callback ends.
    held_modifiers held(modifiers);
    c->AcceleratorKeyPressed_.raise(static_cast<ICoreWebView2Controller*>(c.Get()),
                                    static_cast<ICoreWebView2AcceleratorKeyPressedEventArgs*>(args.Get()));
  });
}

// An ordered list that starts empty and holds a reference to each item in it. Indexes are checked
// before use, so a bad one returns E_INVALIDARG and leaves the list unchanged.
class menu_items : public com_object<notimpl_ICoreWebView2ContextMenuItemCollection> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ContextMenuItemCollection});
  }
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* v) override { return out_value(static_cast<UINT32>(items_.size()), v); }
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 i, ICoreWebView2ContextMenuItem** v) override {
    if (i >= items_.size()) return E_INVALIDARG;
    return out_object(items_[i].Get(), v);
  }
  HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 i) override {
    if (i >= items_.size()) return E_INVALIDARG;
    items_.erase(items_.begin() + i);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertValueAtIndex(UINT32 i, ICoreWebView2ContextMenuItem* v) override {
    // An index equal to the size is allowed here and appends, unlike in the get and remove calls:
    // with two items, 2 adds at the end and 3 is refused.
    if (i > items_.size() || !v) return E_INVALIDARG;
    items_.insert(items_.begin() + i, ComPtr<ICoreWebView2ContextMenuItem>(v));
    return S_OK;
  }

 private:
  std::vector<ComPtr<ICoreWebView2ContextMenuItem>> items_;
};

// Describes what was clicked by reading the request's JSON on each call. The Has getters test
// whether the key is there, while the matching text getters read it without that test, so a
// handler should ask Has first.
class menu_target : public com_object<notimpl_ICoreWebView2ContextMenuTarget> {
 public:
  explicit menu_target(json::value t) : t_(std::move(t)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ContextMenuTarget});
  }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND* v) override {
    return out_value(static_cast<COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND>(
                         enum_field(t_["target"], {"page", "image", "selectedText", "audio", "video"}, 0)),
                     v);
  }
  HRESULT STDMETHODCALLTYPE get_IsEditable(BOOL* v) override { return out_value<BOOL>(t_["editable"].boolean(), v); }
  HRESULT STDMETHODCALLTYPE get_IsRequestedForMainFrame(BOOL* v) override { return out_value<BOOL>(TRUE, v); }
  HRESULT STDMETHODCALLTYPE get_PageUri(LPWSTR* v) override { return out_string(wstr(t_["pageUri"]), v); }
  // The page's own address serves as the frame's, in line with get_IsRequestedForMainFrame, which
  // always answers TRUE.
  HRESULT STDMETHODCALLTYPE get_FrameUri(LPWSTR* v) override { return out_string(wstr(t_["pageUri"]), v); }
  HRESULT STDMETHODCALLTYPE get_HasLinkUri(BOOL* v) override { return out_value<BOOL>(t_.has("link"), v); }
  HRESULT STDMETHODCALLTYPE get_LinkUri(LPWSTR* v) override { return out_string(wstr(t_["link"]), v); }
  HRESULT STDMETHODCALLTYPE get_HasLinkText(BOOL* v) override { return out_value<BOOL>(t_.has("linkText"), v); }
  HRESULT STDMETHODCALLTYPE get_LinkText(LPWSTR* v) override { return out_string(wstr(t_["linkText"]), v); }
  HRESULT STDMETHODCALLTYPE get_HasSourceUri(BOOL* v) override { return out_value<BOOL>(t_.has("source"), v); }
  HRESULT STDMETHODCALLTYPE get_SourceUri(LPWSTR* v) override { return out_string(wstr(t_["source"]), v); }
  HRESULT STDMETHODCALLTYPE get_HasSelection(BOOL* v) override { return out_value<BOOL>(t_.has("selection"), v); }
  HRESULT STDMETHODCALLTYPE get_SelectionText(LPWSTR* v) override { return out_string(wstr(t_["selection"]), v); }

 private:
  json::value t_;
};

// Carries one target and one item list for the life of the event. Each get hands out the same
// object, so items inserted by one handler are seen by the next.
class context_menu_args : public deferred_args<notimpl_ICoreWebView2ContextMenuRequestedEventArgs> {
 public:
  context_menu_args(POINT at, json::value target) : at_(at), target_(make<menu_target>(std::move(target))) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ContextMenuRequestedEventArgs});
  }
  HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** v) override {
    return out_object<ICoreWebView2ContextMenuItemCollection>(items_.Get(), v);
  }
  HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** v) override {
    return out_object<ICoreWebView2ContextMenuTarget>(target_.Get(), v);
  }
  HRESULT STDMETHODCALLTYPE get_Location(POINT* v) override { return out_value(at_, v); }
  HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32 v) override {
    selected_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* v) override { return out_value(selected_, v); }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override {
    handled_ = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { return out_value<BOOL>(handled_, v); }
  // May be asked while a deferral is still open. Until completed() is true, defaultMenu stays
  // false even if handled is false, because a handler could still claim the menu.
  json::value snapshot() const {
    json::value v = json::value::make_object();
    v.set("handled", flag_value(handled_));
    v.set("selectedCommandId", json::value::from_number(selected_));
    // Not handled: the runtime would show its own menu.
    v.set("defaultMenu", flag_value(completed() && !handled_));
    v.set("deferred", flag_value(deferred()));
    v.set("completed", flag_value(completed()));
    return v;
  }

 private:
  POINT at_;
  ComPtr<menu_target> target_;
  ComPtr<menu_items> items_ = make<menu_items>();
  // Stays -1 until a handler picks a command, which keeps "nothing chosen" apart from a command
  // with id 0.
  INT32 selected_ = -1;
  bool handled_ = false;
};

void raise_context_menu(const json::value& req, webview_record& r, view& v, const reply_fn& reply) {
  ComPtr<view> keep(&v);
  POINT at{static_cast<LONG>(req["x"].integer()), static_cast<LONG>(req["y"].integer())};
  json::value target = req;
  // Filled in now rather than in the callback, so an async event reports the address held when the
  // request came in. A pageUri in the request wins.
  if (!target.has("pageUri")) target.set("pageUri", str_value(r.url));
  raise_and_answer(req, reply, [=](int id) {
    // With the runtime's menus turned off there is no menu and no event.
    if (!keep->record()->settings["AreDefaultContextMenusEnabled"].boolean()) {
      // The id is already reserved, so the slot gets a fixed answer. A synchronous caller receives
      // ok true with raised false: a suppressed event is a result, not an error.
      describe(id, [] {
        json::value s = json::value::make_object();
        s.set("raised", flag_value(false));
        return s;
      });
      return;
    }
    ComPtr<context_menu_args> args = make<context_menu_args>(at, target);
    describe(id, [args] { return args->snapshot(); });
    keep->note("ContextMenuRequested");
    keep->ContextMenuRequested_.raise(static_cast<ICoreWebView2*>(keep.Get()),
                                      static_cast<ICoreWebView2ContextMenuRequestedEventArgs*>(args.Get()));
    // Must follow raise: only when the handlers have returned is it known whether one of them took
    // a deferral.
    args->handlers_done();
  });
}

// Works like raise_context_menu with the setting's sense reversed: here the event is raised only
// when the runtime's default is off. The setting is read inside the callback, so an async request
// goes by its value at the time of the raise.
void raise_script_dialog(const json::value& req, webview_record& r, view& v, const reply_fn& reply) {
  ComPtr<view> keep(&v);
  std::wstring uri = req.has("url") ? wstr(req["url"]) : r.url;
  auto kind = static_cast<COREWEBVIEW2_SCRIPT_DIALOG_KIND>(
      enum_field(req["kind"], {"alert", "confirm", "prompt", "beforeunload"}, 0));
  std::wstring message = wstr(req["message"]);
  std::wstring default_text = wstr(req["defaultText"]);
  raise_and_answer(req, reply, [=](int id) {
    // Only raised while the host has turned the runtime's own dialogs off.
    if (keep->record()->settings["AreDefaultScriptDialogsEnabled"].boolean()) {
      // Besides raised false, this reports that the runtime's own dialog would have been shown.
      describe(id, [] {
        json::value s = json::value::make_object();
        s.set("raised", flag_value(false));
        s.set("defaultDialog", flag_value(true));
        return s;
      });
      return;
    }
    ComPtr<dialog_args> args = make<dialog_args>(uri, kind, message, default_text);
    describe(id, [args] { return args->snapshot(); });
    keep->note("ScriptDialogOpening");
    keep->ScriptDialogOpening_.raise(static_cast<ICoreWebView2*>(keep.Get()),
                                     static_cast<ICoreWebView2ScriptDialogOpeningEventArgs*>(args.Get()));
    args->handlers_done();
  });
}

}  // namespace

bool key_from_page(webview_record& r, UINT msg, WPARAM wp, LPARAM lp) {
  controller* c = r.live_controller;
  if (!c || r.closed) return false;
  // Not raised inside another handler; the key then goes on as unhandled.
  if (loop::handler_running()) return false;
  bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  bool character = MapVirtualKeyW(static_cast<UINT>(wp), MAPVK_VK_TO_CHAR) != 0;
  if (!ctrl && !alt && character) return false;
  COREWEBVIEW2_KEY_EVENT_KIND kind = msg == WM_KEYDOWN      ? COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN
                                     : msg == WM_KEYUP      ? COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP
                                     : msg == WM_SYSKEYDOWN ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                                            : COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
  status.RepeatCount = static_cast<UINT32>(lp & 0xFFFF);
  status.ScanCode = static_cast<UINT32>((lp >> 16) & 0xFF);
  status.IsExtendedKey = (lp >> 24) & 1;
  status.IsMenuKeyDown = (lp >> 29) & 1;
  status.WasKeyDown = (lp >> 30) & 1;
  status.IsKeyReleased = (lp >> 31) & 1;
  ComPtr<controller> keep(c);
  ComPtr<accelerator_args> args = make<accelerator_args>(kind, static_cast<UINT>(wp), status, static_cast<INT>(lp));
  int id = reserve_event();
  describe(id, [args] { return args->snapshot(); });
  if (r.live_view) r.live_view->note("AcceleratorKeyPressed");
  keep->AcceleratorKeyPressed_.raise(static_cast<ICoreWebView2Controller*>(keep.Get()),
                                     static_cast<ICoreWebView2AcceleratorKeyPressedEventArgs*>(args.Get()));
  BOOL handled = FALSE;
  args->get_Handled(&handled);
  return handled != FALSE;
}

void focus_from_page(webview_record& r, bool got) {
  controller* c = r.live_controller;
  if (!c || r.closed) return;
  ComPtr<controller> keep(c);
  webview_record* rec = &r;
  loop::deliver([keep, rec, got] {
    if (rec->closed) return;
    auto& source = got ? keep->GotFocus_ : keep->LostFocus_;
    if (rec->live_view) rec->live_view->note(got ? "GotFocus" : "LostFocus");
    source.raise(static_cast<ICoreWebView2Controller*>(keep.Get()), static_cast<IUnknown*>(nullptr));
  });
}

// The entry with a null name ends the table; handle_event_request walks until it meets one, so new
// ops must go before it.
const event_op input_ops[] = {{"accelerator", raise_accelerator},
                              {"contextMenu", raise_context_menu},
                              {"scriptDialog", raise_script_dialog},
                              {nullptr, nullptr}};

}  // namespace vorlix::standin
