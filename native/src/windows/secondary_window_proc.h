// The window procedure of class VorlixSecondary (every secondary window).
#pragma once
#include <windows.h>

namespace vorlix::windows {

LRESULT CALLBACK secondary_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace vorlix::windows
