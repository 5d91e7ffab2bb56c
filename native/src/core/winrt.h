// The Windows Runtime loader lives with the platform helpers (features below core use it);
// this name keeps older includes working.
#pragma once
#include "platform/winrt.h"

namespace vorlix::core {

using platform::load_winrt;
using platform::winrt;
using platform::winrt_functions;
using platform::winrt_state;
using platform::winrt_status;

}  // namespace vorlix::core
