/*
 * Encodes bytes as base64 in one pass, whole groups of three first and then a padded tail of one
 * or two bytes.
 */
#include "services/audio_tap/base64.h"

namespace vorlix::services::audio_tap {

std::string base64_encode(const void* data, std::size_t size) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* p = static_cast<const unsigned char*>(data);
  std::string out;
  // Four characters for each started group: 4 bytes give (4 + 2) / 3 * 4 = 8, and 0 bytes give 0.
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    // Bytes 4D 61 6E join to 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
    unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  std::size_t left = size - i;
  if (left == 1) {
    // A single 4D gives 19 and 16, so "TQ==".
    unsigned v = p[i] << 16;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (left == 2) {
    unsigned v = (p[i] << 16) | (p[i + 1] << 8);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace vorlix::services::audio_tap
