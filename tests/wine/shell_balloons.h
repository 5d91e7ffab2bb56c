// What the shell's tray shows as balloons: the texts of the visible tooltip windows of
// other processes (Wine's tray shows a balloon as a tooltip a moment after it is asked
// for). The tooltips are read through memory lent in their own process, as their
// messages carry pointers.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "polling.h"

namespace vorlix::testing {

namespace balloons_detail {

inline std::vector<std::wstring> tooltip_texts(HWND tooltip, DWORD pid) {
  std::vector<std::wstring> out;
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return out;
  constexpr SIZE_T text_at = 1024, text_bytes = 2048;
  auto* lent = static_cast<char*>(VirtualAllocEx(process, nullptr, text_at + text_bytes, MEM_COMMIT, PAGE_READWRITE));
  if (lent) {
    const int tools = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < tools; ++i) {
      TTTOOLINFOW info{};
      info.cbSize = sizeof info;
      info.lpszText = reinterpret_cast<LPWSTR>(lent + text_at);
      wchar_t text[text_bytes / sizeof(wchar_t)] = {};
      SIZE_T n = 0;
      if (!WriteProcessMemory(process, lent, &info, sizeof info, &n) ||
          !WriteProcessMemory(process, lent + text_at, text, sizeof text, &n))
        break;
      if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(lent))) continue;
      if (ReadProcessMemory(process, lent + text_at, text, sizeof text - sizeof(wchar_t), &n)) out.emplace_back(text);
    }
    VirtualFreeEx(process, lent, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return out;
}

}  // namespace balloons_detail

inline std::vector<std::wstring> shown_balloon_texts() {
  struct found {
    std::vector<std::wstring> texts;
  } f;
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != GetCurrentProcessId() && IsWindowVisible(hwnd) && lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0)
          for (auto& t : balloons_detail::tooltip_texts(hwnd, pid)) reinterpret_cast<found*>(lp)->texts.push_back(t);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.texts;
}

// Whether the tray comes to show a balloon whose text is `text`.
inline bool shell_shows_balloon(const std::wstring& text, DWORD timeout_ms = 15000) {
  return holds_within(
      [&] {
        for (const auto& t : shown_balloon_texts())
          if (t == text) return true;
        return false;
      },
      timeout_ms);
}

}  // namespace vorlix::testing
