// The default playback device's loopback capture (WASAPI, shared mode). Worker thread.
#pragma once
#include <memory>

#include "services/audio_tap/capture_source.h"

namespace vorlix::services::audio_tap {

std::unique_ptr<capture_source> make_loopback_source();

}  // namespace vorlix::services::audio_tap
