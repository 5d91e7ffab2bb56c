// The samples the render-endpoint double plays, shared by the double and the tests that
// check what the launcher made of them. Sample number s of the stream (frame × channels
// + channel) has the value below for each format; the tap's 16-bit value is alongside.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vorlix::doubles::audio {

// The formats the endpoint can have (audio.format): its mix format's shape.
enum class format : int {
  float_extensible = 0,  // WAVE_FORMAT_EXTENSIBLE, IEEE float sub-format, 32 bits
  float_tag = 1,         // WAVE_FORMAT_IEEE_FLOAT, 32 bits
  pcm16 = 2,             // WAVE_FORMAT_PCM, 16 bits
  pcm24_extensible = 3,  // WAVE_FORMAT_EXTENSIBLE, PCM sub-format, 24 bits
  pcm32_extensible = 4,  // WAVE_FORMAT_EXTENSIBLE, PCM sub-format, 32 bits
};

inline constexpr std::size_t pattern_length = 7;

inline float float_sample(std::size_t s) {
  static constexpr float v[pattern_length] = {0.0f, 0.5f, -0.5f, 1.0f, -1.5f, 1.5f, 0.25f};
  return v[s % pattern_length];
}
inline std::int16_t float_as_tap(std::size_t s) {
  static constexpr std::int16_t v[pattern_length] = {0, 16384, -16384, 32767, -32767, 32767, 8192};
  return v[s % pattern_length];
}

inline std::int32_t int_sample(format f, std::size_t s) {
  static constexpr std::int32_t v16[pattern_length] = {0, 1, -1, 32767, -32768, 1234, -4321};
  static constexpr std::int32_t v24[pattern_length] = {0, 0x100, -0x100, 0x7FFFFF, -0x800000, 0x123456, 0xFF};
  static constexpr std::int32_t v32[pattern_length] = {0, 0x10000, -0x10000, 0x7FFFFFFF, INT32_MIN, 0x12345678, 0xFFFF};
  return f == format::pcm16 ? v16[s % pattern_length] : f == format::pcm24_extensible ? v24[s % pattern_length] : v32[s % pattern_length];
}
inline std::int16_t int_as_tap(format f, std::size_t s) {
  static constexpr std::int16_t v16[pattern_length] = {0, 1, -1, 32767, -32768, 1234, -4321};
  static constexpr std::int16_t v_wide[pattern_length] = {0, 1, -1, 32767, -32768, 0x1234, 0};
  return f == format::pcm16 ? v16[s % pattern_length] : v_wide[s % pattern_length];
}

inline std::int16_t tap_value(format f, std::size_t s) {
  return f == format::float_extensible || f == format::float_tag ? float_as_tap(s) : int_as_tap(f, s);
}

}  // namespace vorlix::doubles::audio
