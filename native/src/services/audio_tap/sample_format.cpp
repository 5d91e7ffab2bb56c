/*
 * Converts captured device audio to 16-bit samples without resampling or mixing channels.
 * layout_of reduces the device format to the facts the conversion needs, and append_samples
 * applies that layout to each packet, adding to a buffer the caller keeps between packets.
 */
#include "services/audio_tap/sample_format.h"

#include <cmath>
#include <cstring>

namespace vorlix::services::audio_tap {

namespace {
constexpr std::uint16_t tag_ieee_float = 3;
constexpr std::uint16_t tag_extensible = 0xFFFE;
// An extensible format's extra part: valid bits, channel mask, sub-format.
constexpr std::uint16_t extensible_extra = 22;
}  // namespace

sample_layout layout_of(const mix_format& f) {
  sample_layout l;
  l.channels = f.channels != 0 ? f.channels : 2;
  l.rate = f.rate != 0 ? f.rate : 48000;
  l.bytes_per_sample = f.bits / 8;
  // The extensible tag alone does not say float or integer; the sub-format decides, and it counts
  // only when the extra part is large enough to hold it.
  l.is_float = f.tag == tag_ieee_float ||
               (f.tag == tag_extensible && f.extra_size >= extensible_extra && f.float_subformat);
  return l;
}

std::int16_t sample_of_float(float v) {
  // NaN would pass both comparisons below unchanged and reach lround, whose result for it is
  // unspecified.
  if (std::isnan(v)) return 0;
  if (v > 1.0f) v = 1.0f;
  if (v < -1.0f) v = -1.0f;
  // 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16383.5, rounded to 16384.
  return static_cast<std::int16_t>(std::lround(static_cast<double>(v) * 32767.0));
}

void append_samples(std::vector<std::int16_t>& out, const unsigned char* data, std::uint32_t frames,
                    const sample_layout& layout, bool silent) {
  const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(layout.channels);
  const std::size_t start = out.size();
  // The zeros go in first, so each early return below leaves silence of the right length: 480
  // stereo frames add 960 samples.
  out.resize(start + count, 0);
  if (silent || data == nullptr) return;
  std::int16_t* dst = out.data() + start;
  const std::size_t bps = static_cast<std::size_t>(layout.bytes_per_sample);
  if (layout.is_float) {
    if (bps != 4) return;
    for (std::size_t i = 0; i < count; ++i) {
      float v;
      // Copied bytewise because the packet pointer need not be aligned for a float.
      std::memcpy(&v, data + i * 4, 4);
      dst[i] = sample_of_float(v);
    }
    return;
  }
  switch (bps) {
    case 2:
      for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * 2;
        dst[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(s[0] | (s[1] << 8)));
      }
      return;
    case 3:  // the top two bytes of the little-endian 24-bit value
      for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * 3;
        // The lowest byte is dropped without rounding: 56 34 12 becomes 0x1234.
        dst[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(s[1] | (s[2] << 8)));
      }
      return;
    case 4:  // arithmetic shift by 16 keeps the upper half
      for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * 4;
        dst[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(s[2] | (s[3] << 8)));
      }
      return;
    default:
      return;
  }
}

}  // namespace vorlix::services::audio_tap
