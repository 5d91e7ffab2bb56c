/*
 * Converts bytes to and from Base64 text in the standard alphabet. Both directions work on groups
 * of three bytes and four characters and treat a shorter last group separately. The encoder always
 * pads with '='; the decoder takes padded or unpadded text, and on a bad character returns false
 * with *out empty.
 */
#include "cdp/base64.h"

#include <array>
#include <cstdint>

namespace vorlix::cdp {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, '=' among them, map to -1, so that the decoder can OR a group's
// values and find a bad one by the sign.
constexpr std::array<std::int8_t, 256> make_table() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto table = make_table();

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size(), i = 0;
  for (; i + 3 <= n; i += 3) {
    std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  if (n - i == 1) {
    std::uint32_t v = p[i] << 16;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (n - i == 2) {
    std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool base64_decode(std::string_view text, std::string* out) {
  out->clear();
  std::size_t n = text.size();
  if (n % 4 == 0 && n >= 2 && text[n - 1] == '=') n -= text[n - 2] == '=' ? 2 : 1;
  if (n % 4 == 1) return false;
  // Two leftover characters give one byte and three give two: "TQ==" is cut to n = 2, so the size
  // is 0 + 1.
  out->resize(n / 4 * 3 + (n % 4 ? n % 4 - 1 : 0));
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  char* o = out->data();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    int a = table[p[i]], b = table[p[i + 1]], c = table[p[i + 2]], d = table[p[i + 3]];
    if ((a | b | c | d) < 0) return out->clear(), false;
    std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
    *o++ = static_cast<char>(v >> 16);
    *o++ = static_cast<char>(v >> 8);
    *o++ = static_cast<char>(v);
  }
  std::size_t rest = n - i;
  if (rest >= 2) {
    // For "TQ", a = 19 and b = 16, so v >> 16 is 77, the letter M.
    int a = table[p[i]], b = table[p[i + 1]], c = rest == 3 ? table[p[i + 2]] : 0;
    if ((a | b | c) < 0) return out->clear(), false;
    std::uint32_t v = (a << 18) | (b << 12) | (c << 6);
    *o++ = static_cast<char>(v >> 16);
    if (rest == 3) *o++ = static_cast<char>(v >> 8);
  }
  return true;
}

}  // namespace vorlix::cdp
