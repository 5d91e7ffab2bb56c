// FlashWindowEx is a plain user32 call, with no class to stand in for: once the taskbar
// double is loaded (the first taskbar command), it points the program's import of
// FlashWindowEx at a recorder that journals the request and passes it on to user32.
#include <windows.h>

#include <cstring>
#include <string>

#include "class_factory_win.h"
#include "journal_win.h"

namespace vorlix::doubles {

namespace {

using flash_fn = BOOL(WINAPI*)(PFLASHWINFO);
flash_fn real_flash = nullptr;

BOOL WINAPI recording_flash(PFLASHWINFO info) {
  if (!info || info->cbSize != sizeof(FLASHWINFO)) {
    journal("violation FlashWindowEx with a bad FLASHWINFO");
  } else {
    journal("flash " + handle_text(info->hwnd) + " flags=" + hex32(info->dwFlags) + " count=" +
            std::to_string(info->uCount) + " timeout=" + std::to_string(info->dwTimeout));
  }
  return real_flash ? real_flash(info) : FALSE;
}

// The import address table entry of `function` from `dll` in the program's own image.
void** import_slot(const char* dll, const char* function) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return nullptr;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0 || !d->OriginalFirstThunk) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

}  // namespace

void record_flashes() {
  static const bool done = [] {
    void** slot = import_slot("user32.dll", "FlashWindowEx");
    DWORD old = 0;
    if (!slot || !VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old)) {
      journal("flash recorder: the program imports no FlashWindowEx");
      return true;
    }
    real_flash = reinterpret_cast<flash_fn>(*slot);
    *slot = reinterpret_cast<void*>(&recording_flash);
    VirtualProtect(slot, sizeof(void*), old, &old);
    return true;
  }();
  (void)done;
}

}  // namespace vorlix::doubles
