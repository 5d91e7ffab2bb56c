#include "platform/posted_messages.h"

namespace vorlix::platform {

namespace {

struct pointer_message {
  unsigned id;
  bool only_with_pointer;  // a hint without its pointer stays harmless and is let through
};

// Messages from the system range whose WPARAM or LPARAM is a pointer (or a handle to
// memory) that a window procedure, the default handling or a standard control (the
// dialogs' edit boxes, lists and combo boxes) reads or writes.
constexpr pointer_message pointer_messages[] = {
    {0x0001, false},  // WM_CREATE
    {0x000C, false},  // WM_SETTEXT
    {0x000D, false},  // WM_GETTEXT
    {0x001A, true},   // WM_SETTINGCHANGE: the section name
    {0x001B, true},   // WM_DEVMODECHANGE
    {0x0024, false},  // WM_GETMINMAXINFO
    {0x002B, false},  // WM_DRAWITEM
    {0x002C, false},  // WM_MEASUREITEM
    {0x002D, false},  // WM_DELETEITEM
    {0x0039, false},  // WM_COMPAREITEM
    {0x0046, false},  // WM_WINDOWPOSCHANGING
    {0x0047, false},  // WM_WINDOWPOSCHANGED
    {0x004A, false},  // WM_COPYDATA
    {0x004E, false},  // WM_NOTIFY
    {0x0053, false},  // WM_HELP
    {0x007C, false},  // WM_STYLECHANGING
    {0x007D, false},  // WM_STYLECHANGED
    {0x0081, false},  // WM_NCCREATE
    {0x0083, false},  // WM_NCCALCSIZE
    {0x0087, true},   // WM_GETDLGCODE: the message being asked about
    {0x00B0, false},  // EM_GETSEL: both are where to write
    {0x00B2, false},  // EM_GETRECT
    {0x00B3, false},  // EM_SETRECT
    {0x00B4, false},  // EM_SETRECTNP
    {0x00BC, false},  // EM_SETHANDLE: the text's memory
    {0x00C2, false},  // EM_REPLACESEL
    {0x00C4, false},  // EM_GETLINE
    {0x00CB, false},  // EM_SETTABSTOPS
    {0x00D0, false},  // EM_SETWORDBREAKPROC: code to call
    {0x0110, false},  // WM_INITDIALOG: the dialog's creation data
    {0x0124, false},  // WM_MENUGETOBJECT
    {0x0140, false},  // CB_GETEDITSEL
    {0x0143, false},  // CB_ADDSTRING
    {0x0145, false},  // CB_DIR
    {0x0148, false},  // CB_GETLBTEXT
    {0x014A, false},  // CB_INSERTSTRING
    {0x014C, false},  // CB_FINDSTRING
    {0x014D, false},  // CB_SELECTSTRING
    {0x0152, false},  // CB_GETDROPPEDCONTROLRECT
    {0x0158, false},  // CB_FINDSTRINGEXACT
    {0x0180, false},  // LB_ADDSTRING
    {0x0181, false},  // LB_INSERTSTRING
    {0x0189, false},  // LB_GETTEXT
    {0x018C, false},  // LB_SELECTSTRING
    {0x018D, false},  // LB_DIR
    {0x018F, false},  // LB_FINDSTRING
    {0x0191, false},  // LB_GETSELITEMS
    {0x0192, false},  // LB_SETTABSTOPS
    {0x0198, false},  // LB_GETITEMRECT
    {0x01A2, false},  // LB_FINDSTRINGEXACT
    {0x0213, false},  // WM_NEXTMENU
    {0x0214, false},  // WM_SIZING
    {0x0216, false},  // WM_MOVING
    {0x0218, true},   // WM_POWERBROADCAST: a power setting's data
    {0x0219, true},   // WM_DEVICECHANGE: the device's description
    {0x0220, false},  // WM_MDICREATE
    {0x0229, true},   // WM_MDIGETACTIVE
    {0x0283, true},   // WM_IME_CONTROL: a form or font for some requests
    {0x0288, false},  // WM_IME_REQUEST
    {0x02E0, false},  // WM_DPICHANGED: the suggested rectangle
    {0x02E4, false},  // WM_GETDPISCALEDSIZE: the size to fill in
    {0x0309, false},  // WM_PAINTCLIPBOARD
    {0x030B, false},  // WM_SIZECLIPBOARD
    {0x030C, false},  // WM_ASKCBFORMATNAME
    {0x033F, false},  // WM_GETTITLEBARINFOEX
};

}  // namespace

bool refused_when_posted(unsigned message, std::intptr_t lparam) {
  for (const pointer_message& m : pointer_messages) {
    if (m.id == message) return !m.only_with_pointer || lparam != 0;
  }
  return false;
}

}  // namespace vorlix::platform
