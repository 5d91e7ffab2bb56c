// Standard base64 (RFC 4648 alphabet, "=" fill), for audio chunks on the wire.
#pragma once
#include <cstddef>
#include <string>

namespace vorlix::services::audio_tap {

std::string base64_encode(const void* data, std::size_t size);

}  // namespace vorlix::services::audio_tap
