// A 32-bit device-independent bitmap (CF_DIB) from decoded pixels: a 40-byte
// BITMAPINFOHEADER, then the rows bottom-up. The size is worked out in 64 bits before
// any pixel is touched or memory is asked for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vorlix::services::clipboard {

inline constexpr std::size_t dib_header_size = 40;
// The largest DIB the format holds: its sizes are 32-bit fields.
inline constexpr std::uint64_t dib_max_bytes = 0xFFFFFFFFull;

// Header plus pixels, or none for an empty image or one the format cannot hold.
std::optional<std::size_t> dib_size(std::uint32_t width, std::uint32_t height);

// Writes the whole DIB into `out` (dib_size bytes). `rows` is the image's first (top)
// row of width * 4 bytes (32 bpp, B G R A in memory); `stride` steps to the next row and
// may be negative.
void write_dib(std::uint8_t* out, std::uint32_t width, std::uint32_t height, const std::uint8_t* rows,
               std::ptrdiff_t stride);

}  // namespace vorlix::services::clipboard
