// The icon-group resource that ties the PNG icons together (little-endian, 6 + 14 per entry).
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vorlix::tools {

// Icon sizes written by the embedder; the icon of sizes[i] gets resource id i + 1.
inline constexpr std::array<int, 7> icon_sizes = {16, 24, 32, 48, 64, 128, 256};

struct icon_entry {
  int size;                  // width and height in pixels; 256 is stored as 0
  std::uint32_t byte_count;  // length of the icon resource
  std::uint16_t id;          // its RT_ICON id
};

std::vector<std::uint8_t> icon_group(std::span<const icon_entry> entries);

}  // namespace vorlix::tools
