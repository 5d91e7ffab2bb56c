// The one-line text prompt: a dialog built in memory from a fixed template (no resource
// file), run modally with DialogBoxIndirectParamW.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "windows/application.h"
#include "services/dialogs/button_layout.h"
#include "services/dialogs/dialogs_win.h"
#include "text/text.h"
#include "windows/host_subclass_win.h"

namespace vorlix::services::dialogs {

namespace {

// The ids tie the template's static text and edit field to the calls in prompt_proc that fill and
// read them.
constexpr WORD message_id = 100;
constexpr WORD value_id = 101;
// Longer input is cut at this many UTF-16 units when OK reads the field; the buffer there is one
// unit larger for the terminating zero.
constexpr int value_max_units = 2047;

// Lives on run_prompt's stack, which the modal call keeps in place while the dialog uses it. value
// carries the default text in and the typed text out.
struct prompt_state {
  std::wstring message, value;
  bool accepted = false;
};

// A DLGTEMPLATE and its items, as the WORD stream the dialog manager reads.
class dialog_template {
 public:
  void dword(DWORD v) {
    words_.push_back(LOWORD(v));
    words_.push_back(HIWORD(v));
  }
  void word(WORD v) { words_.push_back(v); }
  void text(const std::wstring& s) {
    for (wchar_t c : s) words_.push_back(static_cast<WORD>(c));
    words_.push_back(0);
  }
  // Each item must start on a DWORD boundary: after 25 words one zero is added, so the item begins
  // at word 26.
  void align_dword() {
    if (words_.size() % 2) words_.push_back(0);
  }
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD class_atom, const std::wstring& title) {
    align_dword();
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    for (short v : {x, y, cx, cy}) word(static_cast<WORD>(v));
    word(id);
    // Marks the next word as a class atom; without it the dialog manager would read a class name
    // string here.
    word(0xFFFF);
    word(class_atom);
    text(title);
    word(0);  // no creation data
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  std::vector<WORD> words_;  // WORD-aligned by its type; items align to DWORD themselves
};

INT_PTR CALLBACK prompt_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dlg, DWLP_USER, lp);
      SetPropW(dlg, prompt_property, reinterpret_cast<HANDLE>(1));
      auto* s = reinterpret_cast<prompt_state*>(lp);
      SetDlgItemTextW(dlg, message_id, s->message.c_str());
      SetDlgItemTextW(dlg, value_id, s->value.c_str());
      HWND edit = GetDlgItem(dlg, value_id);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      SetFocus(edit);
      return FALSE;  // the focus is set
    }
    case WM_DESTROY:
      RemovePropW(dlg, prompt_property);
      return FALSE;
    case WM_COMMAND: {
      auto* s = reinterpret_cast<prompt_state*>(GetWindowLongPtrW(dlg, DWLP_USER));
      if (LOWORD(wp) == IDOK && s) {
        // Read all of it and cut here: the control's own cut can split a surrogate pair.
        HWND edit = GetDlgItem(dlg, value_id);
        std::wstring buffer(static_cast<std::size_t>(std::max(GetWindowTextLengthW(edit), 0)) + 1, L'\0');
        int n = GetWindowTextW(edit, buffer.data(), static_cast<int>(buffer.size()));
        buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        s->value = text::cut_utf16(buffer, value_max_units);
        s->accepted = true;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<std::string> run_prompt(const std::string& message, const std::string& default_text, HWND owner,
                                      const std::string& ok_label, const std::string& cancel_label,
                                      const std::string& caption) {
  // Buttons and the static message would take a lone "&" for a mnemonic.
  const std::wstring ok = text::menu_safe_utf16(ok_label, L"OK");
  const std::wstring cancel = text::menu_safe_utf16(cancel_label, L"Cancel");
  // Sized by the label as shown, not by its doubled ampersands.
  const short ok_width = static_cast<short>(prompt_button_width(text::utf8_to_utf16(ok_label.empty() ? "OK" : ok_label).size()));
  const short cancel_width =
      static_cast<short>(prompt_button_width(text::utf8_to_utf16(cancel_label.empty() ? "Cancel" : cancel_label).size()));

  dialog_template t;
  t.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
  t.dword(0);
  t.word(4);
  for (short v : {0, 0, 240, 78}) t.word(static_cast<WORD>(v));
  t.word(0);  // no menu
  t.word(0);  // default class
  t.text(text::utf8_to_utf16(caption.empty() ? windows::application().title : caption));
  t.word(9);
  t.text(L"Segoe UI");
  t.item(0, 8, 8, 224, 18, message_id, 0x0082, L"");
  t.item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 30, 224, 13, value_id, 0x0081, L"");
  t.item(WS_TABSTOP | BS_DEFPUSHBUTTON, static_cast<short>(228 - ok_width - cancel_width), 56, ok_width, 14, IDOK,
         0x0080, ok);
  t.item(WS_TABSTOP, static_cast<short>(232 - cancel_width), 56, cancel_width, 14, IDCANCEL, 0x0080, cancel);

  prompt_state state{text::menu_safe_utf16(message, L""), text::utf8_to_utf16(default_text)};
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner ? owner : windows::host_window(), &prompt_proc,
                          reinterpret_cast<LPARAM>(&state));
  if (!state.accepted) return std::nullopt;
  return text::utf16_to_utf8(state.value);
}

}  // namespace vorlix::services::dialogs
