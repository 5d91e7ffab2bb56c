#include "services/audio_tap/audio_tap_win.h"

#include <windows.h>

#include "services/audio_tap/wasapi_source_win.h"
#include "wire/link.h"

namespace vorlix::services::audio_tap {

tap_controller& process_tap() {
  // Never destroyed: the process ends with ExitProcess, a worker may still be running.
  static tap_controller* tap = new tap_controller(tap_services{
      make_loopback_source,
      [](std::string_view line) { wire::send_line(line); },
      [](std::string_view id, std::string_view json) { wire::send_got(id, json); },
      [] { return static_cast<std::uint64_t>(GetTickCount64()); },
      [](int ms) { Sleep(static_cast<DWORD>(ms)); },
  });
  return *tap;
}

}  // namespace vorlix::services::audio_tap
