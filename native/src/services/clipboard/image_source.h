// Where the image of a clipboard write comes from: a file path (tried first, on
// Windows), a data URL of any type (an untyped Blob's is application/octet-stream or
// nothing; the image decoder decides), or bare base64.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorlix::services::clipboard {

// Bytes of an encoded image (a file, the decoded base64) taken at most: what a DIB can
// hold. Below that only a failed allocation refuses an image.
inline constexpr std::uint64_t encoded_image_max_bytes = 0xFFFFFFFFull;

// The base64 text of the field when it is not a file: a data URL's part after its first
// comma, or the whole field. None for a data URL without a comma.
std::optional<std::string_view> base64_text_of(std::string_view field);

// Standard base64; spaces, tabs and line breaks are skipped, padding is optional. None
// for any other character, a misplaced "=", a dangling sixth bit group, nothing at all,
// or more than max_bytes.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text,
                                                       std::uint64_t max_bytes = encoded_image_max_bytes);

}  // namespace vorlix::services::clipboard
