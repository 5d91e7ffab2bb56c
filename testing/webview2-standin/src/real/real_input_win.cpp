// Mouse and keyboard in the window a real page is painted into, passed on to the page
// (Input.dispatchMouseEvent, insertText, dispatchKeyEvent) in CSS pixels.
#include <windowsx.h>

#include "real_page_win.h"

namespace vorlix::standin::real {

namespace {

// The protocol's modifier bits: Alt 1, Ctrl 2, Windows key 4, Shift 8, so Ctrl+Shift gives 10.
// GetKeyState is negative while a key is down, and reflects the moment of the message being
// handled, not the present one.
int modifiers() {
  return (GetKeyState(VK_MENU) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
         (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0 ? 4 : 0) | (GetKeyState(VK_SHIFT) < 0 ? 8 : 0);
}

// The protocol's bits differ from Windows' for the middle button (MK_MBUTTON is 0x10, here 4), so
// the mask is rebuilt: left and middle together give 5.
int buttons_of(WPARAM wp) {
  return (wp & MK_LBUTTON ? 1 : 0) | (wp & MK_RBUTTON ? 2 : 0) | (wp & MK_MBUTTON ? 4 : 0);
}

// Keys without a character that pages act on.
const char* key_name(WPARAM vk) {
  switch (vk) {
    case VK_RETURN: return "Enter";
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_ESCAPE: return "Escape";
    case VK_DELETE: return "Delete";
    case VK_LEFT: return "ArrowLeft";
    case VK_RIGHT: return "ArrowRight";
    case VK_UP: return "ArrowUp";
    case VK_DOWN: return "ArrowDown";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "PageUp";
    case VK_NEXT: return "PageDown";
    default: return nullptr;
  }
}

}  // namespace

// A letter or digit with Ctrl or Alt held (Ctrl+A, Ctrl+C, Ctrl+V, ...): the page's
// editing shortcuts, which the page takes as a key with its modifiers, never as text.
bool page::shortcut(UINT msg, WPARAM vk) {
  int mods = modifiers();
  bool letter = vk >= 'A' && vk <= 'Z', digit = vk >= '0' && vk <= '9';
  // Bits 1 and 2 are Alt and Ctrl. A plain or shifted letter is refused here and reaches the page
  // as text through WM_CHAR instead.
  if (!(mods & 3) || (!letter && !digit)) return false;
  // Virtual key codes of letters are the capitals: Ctrl+A turns 65 into "a", while Ctrl+Shift+A
  // keeps "A". Digits pass unchanged.
  std::string key(1, static_cast<char>(letter && !(mods & 8) ? vk - 'A' + 'a' : vk));
  json params = json::make_object();
  params.set("type", json::from_string(msg == WM_KEYUP ? "keyUp" : "rawKeyDown"));
  params.set("key", json::from_string(key));
  // The physical key's name, whatever the modifiers: "KeyA" or "Digit5".
  params.set("code", json::from_string((letter ? "Key" : "Digit") + std::string(1, static_cast<char>(vk))));
  params.set("windowsVirtualKeyCode", json::from_number(static_cast<double>(vk)));
  params.set("modifiers", json::from_number(mods));
  command("Input.dispatchKeyEvent", params);
  return true;
}

// True means the message was used up here; false leaves it to the caller, as for a closed page or
// a key without a name or shortcut.
bool page::input(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (closed_) return false;
  const char* type = nullptr;
  const char* button = "none";
  switch (msg) {
    case WM_MOUSEMOVE: type = "mouseMoved"; break;
    case WM_LBUTTONDOWN: type = "mousePressed"; button = "left"; break;
    case WM_LBUTTONUP: type = "mouseReleased"; button = "left"; break;
    case WM_RBUTTONDOWN: type = "mousePressed"; button = "right"; break;
    case WM_RBUTTONUP: type = "mouseReleased"; button = "right"; break;
    case WM_MBUTTONDOWN: type = "mousePressed"; button = "middle"; break;
    case WM_MBUTTONUP: type = "mouseReleased"; button = "middle"; break;
    case WM_MOUSEWHEEL: type = "mouseWheel"; break;
    default: break;
  }
  if (type) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    if (msg == WM_MOUSEWHEEL) ScreenToClient(w, &p);  // the wheel's position is on the screen
    // The same scale set_bounds gives the page, so that positions match its layout: at 1.5, client
    // pixel 300 is CSS pixel 200.
    double scale = window_scale(rec_.parent);
    json params = json::make_object();
    params.set("type", json::from_string(type));
    params.set("x", json::from_number(p.x / scale));
    params.set("y", json::from_number(p.y / scale));
    params.set("modifiers", json::from_number(modifiers()));
    if (msg == WM_MOUSEWHEEL) {
      params.set("deltaX", json::from_number(0));
      // Windows counts a turn away from the user as positive, while a page scrolls down on a
      // positive deltaY: one notch up, 120, is sent as -120.
      params.set("deltaY", json::from_number(-GET_WHEEL_DELTA_WPARAM(wp)));
    } else {
      params.set("button", json::from_string(button));
      params.set("buttons", json::from_number(buttons_of(GET_KEYSTATE_WPARAM(wp))));
      if (msg != WM_MOUSEMOVE) params.set("clickCount", json::from_number(1));
    }
    // A drag keeps going outside the window.
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) SetCapture(w);
    // Capture is released only if this window still holds it; another window may have taken it
    // during the drag.
    if ((msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP) && GetCapture() == w) ReleaseCapture();
    command("Input.dispatchMouseEvent", params);
    return true;
  }
  if (msg == WM_CHAR) {
    // Enter, Tab, Backspace and Ctrl+A (character 1) also produce a WM_CHAR after their
    // WM_KEYDOWN. The key event has already gone to the page, so the character is swallowed to
    // avoid inserting it as text.
    if (wp < 0x20 || wp == 0x7f) return true;  // control characters come as keys
    wchar_t ch[2] = {static_cast<wchar_t>(wp), 0};
    json params = json::make_object();
    params.set("text", json::from_string(utf8(std::wstring(ch))));
    command("Input.insertText", params);
    return true;
  }
  if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
    const char* key = key_name(wp);
    // A plain letter's key-down ends here with false, and its character follows as WM_CHAR.
    if (!key) return shortcut(msg, wp);
    json params = json::make_object();
    bool enter = wp == VK_RETURN;
    // rawKeyDown carries no text. Enter going down is a full keyDown with "\r" (set below), so the
    // page gets the character too; its WM_CHAR, 0x0D, is dropped above.
    params.set("type", json::from_string(msg == WM_KEYUP ? "keyUp" : enter ? "keyDown" : "rawKeyDown"));
    params.set("key", json::from_string(key));
    params.set("code", json::from_string(key));
    params.set("windowsVirtualKeyCode", json::from_number(static_cast<double>(wp)));
    params.set("modifiers", json::from_number(modifiers()));
    if (enter && msg == WM_KEYDOWN) params.set("text", json::from_string("\r"));
    command("Input.dispatchKeyEvent", params);
    return true;
  }
  return false;
}

}  // namespace vorlix::standin::real
