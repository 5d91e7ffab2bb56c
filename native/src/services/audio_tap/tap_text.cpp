/*
 * Builds the audio tap's outgoing texts and computes its chunk sizes, keeping no state. The JSON
 * answers reply to a start request, while silence_samples and chunk_line serve the repeating chunk
 * loop.
 */
#include "services/audio_tap/tap_text.h"

#include <algorithm>

#include "services/audio_tap/base64.h"
#include "text/text.h"

namespace vorlix::services::audio_tap {

bool scope_known(std::string_view scope) { return scope == "system" || scope == "app"; }

std::string started_answer(std::uint32_t rate, int channels) {
  return "{\"ok\":true,\"sampleRate\":" + std::to_string(rate) + ",\"channels\":" + std::to_string(channels) + "}";
}

std::string failed_answer(std::string_view message) {
  return "{\"ok\":false,\"code\":\"failed\",\"message\":" + text::json_quote(message) + "}";
}

int chunk_interval(int requested_ms) { return std::clamp(requested_ms, 20, 500); }

std::size_t silence_samples(int interval_ms, std::uint32_t rate, int channels) {
  // Multiplying before dividing loses less than one frame: 25 ms at 44100 Hz is 1102.5, cut to
  // 1102, so stereo gives 2204 samples.
  const std::uint64_t frames = static_cast<std::uint64_t>(interval_ms) * rate / 1000;
  return static_cast<std::size_t>(frames * static_cast<std::uint64_t>(channels));
}

std::string chunk_line(const std::vector<std::int16_t>& samples, std::uint32_t rate, int channels,
                       std::uint64_t tick) {
  std::string bytes;
  bytes.resize(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Unsigned, so the shift below brings in zeros; -2 becomes 0xFFFE and is stored as FE FF,
    // whatever the machine's byte order.
    auto v = static_cast<std::uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(v >> 8);
  }
  // Frames count once for all channels: 7056 stereo samples are 3528 frames. The test keeps a zero
  // channel count from dividing.
  const std::size_t frames = channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  std::string line = "AUDIOTAP ";
  line += base64_encode(bytes.data(), bytes.size());
  line += '\t' + std::to_string(rate) + '\t' + std::to_string(channels) + '\t' + std::to_string(frames) + '\t' +
          std::to_string(tick);
  return line;
}

}  // namespace vorlix::services::audio_tap
