// The process environment behind the configuration readers.
#include <windows.h>

#include "core/environment.h"

namespace vorlix::core {

namespace {
// Keeps no state, so one static instance can serve every caller.
class process_source final : public environment_source {
 public:
  std::size_t get(const wchar_t* name, wchar_t* buffer, std::size_t capacity) override {
    // The API takes a DWORD, so a larger capacity is clamped; a plain cast would keep only its low
    // 32 bits.
    DWORD size = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
    return GetEnvironmentVariableW(name, buffer, size);
  }
};
}  // namespace

environment_source& process_environment() {
  static process_source source;
  return source;
}

}  // namespace vorlix::core
