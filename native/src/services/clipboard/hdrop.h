// CF_HDROP: a DROPFILES record (files at offset 20, wide characters) followed by each
// path in UTF-16 with its NUL and one more NUL at the end. Built as little-endian bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::services::clipboard {

// Empty for an empty list (nothing to place).
std::vector<std::uint8_t> hdrop_bytes(const std::vector<std::string>& paths);

// The UTF-16 text with its NUL, as little-endian bytes (CF_UNICODETEXT).
std::vector<std::uint8_t> unicode_text_bytes(const std::string& utf8);

}  // namespace vorlix::services::clipboard
