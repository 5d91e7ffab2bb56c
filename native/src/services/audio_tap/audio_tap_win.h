// The process's audio tap, started and stopped from the wire reader thread.
#pragma once
#include "services/audio_tap/tap_worker.h"

namespace vorlix::services::audio_tap {

tap_controller& process_tap();

}  // namespace vorlix::services::audio_tap
