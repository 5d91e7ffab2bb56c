// Waiting for something another thread or process brings about: asked again every 20 ms
// until it holds or the time is up, so a loaded machine costs time, not a failure.
#pragma once
#include <windows.h>

namespace vorlix::testing {

template <typename Pred>
bool holds_within(Pred pred, DWORD ms = 10000) {
  ULONGLONG end = GetTickCount64() + ms;
  while (!pred() && GetTickCount64() < end) Sleep(20);
  return pred();
}

}  // namespace vorlix::testing
