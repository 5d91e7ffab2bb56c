// Where the image of a clipboard write comes from: a file path (tried first, on
// Windows), a data URL of an image type, or bare base64. Encoded images above a cap are
// refused before they are decoded.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorlix::services::clipboard {

// Bytes of an encoded image (a PNG file, the decoded base64) taken at most.
inline constexpr std::uint64_t encoded_image_max_bytes = 32ull << 20;

// The base64 text of the field when it is not a file: a data URL's part after its first
// comma, or the whole field. None for a data URL that is not "data:image/...", or one
// without a comma.
std::optional<std::string_view> base64_text_of(std::string_view field);

// Standard base64; spaces, tabs and line breaks are skipped, padding is optional. None
// for any other character, a misplaced "=", a dangling sixth bit group, nothing at all,
// or more than max_bytes.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text,
                                                       std::uint64_t max_bytes = encoded_image_max_bytes);

}  // namespace vorlix::services::clipboard
