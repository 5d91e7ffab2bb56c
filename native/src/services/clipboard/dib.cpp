#include "services/clipboard/dib.h"

#include <cstring>

namespace vorlix::services::clipboard {

namespace {
void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
}  // namespace

std::optional<std::size_t> dib_size(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  // Both below 2^32: width * 4 * height fits in 64 bits. Within 32 bits both also fit
  // the header's signed fields.
  const std::uint64_t pixels = std::uint64_t{width} * 4u * height;
  if (pixels > dib_max_bytes - dib_header_size) return std::nullopt;
  return static_cast<std::size_t>(pixels + dib_header_size);
}

void write_dib(std::uint8_t* out, std::uint32_t width, std::uint32_t height, const std::uint8_t* rows,
               std::ptrdiff_t stride) {
  std::memset(out, 0, dib_header_size);
  put32(out, static_cast<std::uint32_t>(dib_header_size));
  put32(out + 4, width);
  put32(out + 8, height);  // positive: bottom-up
  put16(out + 12, 1);      // planes
  put16(out + 14, 32);     // bits per pixel; compression BI_RGB (0) and the rest stay 0
  const std::size_t row_bytes = std::size_t{width} * 4;
  std::uint8_t* dst = out + dib_header_size;
  for (std::uint32_t y = height; y-- > 0;) {
    std::memcpy(dst, rows + static_cast<std::ptrdiff_t>(y) * stride, row_bytes);
    dst += row_bytes;
  }
}

}  // namespace vorlix::services::clipboard
