#include "services/clipboard/image_source.h"

namespace vorlix::services::clipboard {

namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<std::string_view> base64_text_of(std::string_view field) {
  if (field.substr(0, 5) != "data:") return field;
  std::size_t comma = field.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  return field.substr(comma + 1);
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text, std::uint64_t max_bytes) {
  // Dividing first keeps the product from overflowing; the exact size is checked at the end.
  if (text.size() / 4 * 3 > max_bytes + 3) return std::nullopt;  // cheap bound before any work
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int count = 0;    // sextets in `bits`
  int padding = 0;  // '=' seen
  for (char c : text) {
    if (blank(c)) continue;
    if (c == '=') {
      if (count < 2) return std::nullopt;  // "=" may only end a group of two or three
      ++padding;
      continue;
    }
    int v = sextet(c);
    // Once padding has begun, only blanks and more "=" may follow.
    if (v < 0 || padding > 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // One leftover character holds six bits, too few for a byte.
  if (count == 1) return std::nullopt;
  // Padding, when present, must complete the group of four: "TWE=" passes, "TWE==" does not.
  if (padding > 0 && count + padding != 4) return std::nullopt;
  // Two characters carry 12 bits, of which the low 4 are dropped: "TQ" gives 1232 >> 4 = 77, "M".
  // Three carry 18 and drop 2, so "TWE" gives "Ma".
  if (count == 2) {
    out.push_back(static_cast<std::uint8_t>(bits >> 4));
  } else if (count == 3) {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  if (out.empty() || out.size() > max_bytes) return std::nullopt;
  return out;
}

}  // namespace vorlix::services::clipboard
