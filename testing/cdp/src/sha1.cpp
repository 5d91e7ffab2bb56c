/*
 * Computes a SHA-1 digest in one call. sha1() feeds the full 64-byte blocks to block(), which
 * folds each into the five state words, then pads the rest into one or two final blocks. Blocks
 * must go in order, as each starts from the state the last one left.
 */
#include "cdp/sha1.h"

#include <cstring>

namespace vorlix::cdp {

namespace {

// s must be from 1 to 31, since a shift by 32 is undefined.
std::uint32_t rol(std::uint32_t v, int s) { return (v << s) | (v >> (32 - s)); }

void block(std::uint32_t h[5], const unsigned char* p) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{p[4 * i]} << 24) | (std::uint32_t{p[4 * i + 1]} << 16) |
           (std::uint32_t{p[4 * i + 2]} << 8) | p[4 * i + 3];
  for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int i = 0; i < 80; ++i) {
    std::uint32_t f, k;
    if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
    else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
    else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
    else f = b ^ c ^ d, k = 0xCA62C1D6;
    std::uint32_t t = rol(a, 5) + f + e + k + w[i];
    e = d, d = c, c = rol(b, 30), b = a, a = t;
  }
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
}

}  // namespace

std::array<std::uint8_t, 20> sha1(std::string_view bytes) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size(), i = 0;
  for (; i + 64 <= n; i += 64) block(h, p + i);
  unsigned char tail[128] = {};
  std::size_t rest = n - i;
  if (rest) std::memcpy(tail, p + i, rest);
  tail[rest] = 0x80;
  // The 0x80 byte and the eight length bytes need nine places: a rest of 55 still fits in 64,
  // while 56 takes 128.
  std::size_t len = rest + 9 <= 64 ? 64 : 128;
  std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
  // The length in bits is stored with its high byte first: for "abc" it is 24, which lands in
  // tail[63].
  for (int k = 0; k < 8; ++k) tail[len - 1 - k] = static_cast<unsigned char>(bits >> (8 * k));
  block(h, tail);
  if (len == 128) block(h, tail + 64);
  std::array<std::uint8_t, 20> out{};
  for (int k = 0; k < 5; ++k)
    for (int j = 0; j < 4; ++j) out[4 * k + j] = static_cast<std::uint8_t>(h[k] >> (24 - 8 * j));
  return out;
}

}  // namespace vorlix::cdp
