// What the capture device delivers and how it becomes interleaved signed 16-bit PCM.
#pragma once
#include <cstdint>
#include <vector>

namespace vorlix::services::audio_tap {

// The fields of the device's mix format (WAVEFORMATEX / WAVEFORMATEXTENSIBLE) that matter.
struct mix_format {
  std::uint16_t tag = 0;       // 1 PCM, 3 IEEE float, 0xFFFE extensible
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
  std::uint16_t extra_size = 0;      // cbSize
  bool float_subformat = false;      // extensible only: sub-format is IEEE float
};

struct sample_layout {
  bool is_float = false;
  int bytes_per_sample = 0;
  int channels = 2;
  std::uint32_t rate = 48000;
};

// Channel count 0 counts as 2 and rate 0 as 48000.
sample_layout layout_of(const mix_format& format);

// Appends frames × channels samples. No data, or a silent packet, appends zeros; so does
// a sample size the conversion does not know.
void append_samples(std::vector<std::int16_t>& out, const unsigned char* data, std::uint32_t frames,
                    const sample_layout& layout, bool silent);

// One float sample: clamped to -1..1, times 32767, rounded to nearest; NaN is silence.
std::int16_t sample_of_float(float v);

}  // namespace vorlix::services::audio_tap
