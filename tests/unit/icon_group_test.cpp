/*
 * Builds an icon group with seven entries and checks its bytes by offset: a 6-byte header, then 14
 * bytes per entry, so 6 + 14 * 7 = 104. The u16 and u32 helpers read the little-endian fields.
 */
#include "tools/icon_group.h"

#include <gtest/gtest.h>

namespace {

using vorlix::tools::icon_entry;
using vorlix::tools::icon_group;
using vorlix::tools::icon_sizes;

unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}

TEST(IconGroup, SevenEntryLayout) {
  std::vector<icon_entry> entries;
  // The sizes and ids differ per entry, so swapped fields or entries would show.
  for (std::size_t i = 0; i < icon_sizes.size(); ++i)
    entries.push_back({icon_sizes[i], 0x01020300u + static_cast<std::uint32_t>(i),
                       static_cast<std::uint16_t>(i + 1)});
  std::vector<std::uint8_t> g = icon_group(entries);

  ASSERT_EQ(g.size(), 104u);
  EXPECT_EQ(u16(g, 0), 0u);
  EXPECT_EQ(u16(g, 2), 1u);
  EXPECT_EQ(u16(g, 4), 7u);
  // A side is stored in one byte, so 256 is written as 0.
  const unsigned expected_side[] = {16, 24, 32, 48, 64, 128, 0};
  for (std::size_t i = 0; i < 7; ++i) {
    std::size_t at = 6 + 14 * i;
    EXPECT_EQ(g[at], expected_side[i]) << i;
    EXPECT_EQ(g[at + 1], expected_side[i]) << i;
    EXPECT_EQ(g[at + 2], 0u);
    EXPECT_EQ(g[at + 3], 0u);
    EXPECT_EQ(u16(g, at + 4), 1u);
    EXPECT_EQ(u16(g, at + 6), 32u);
    EXPECT_EQ(u32(g, at + 8), 0x01020300u + i);
    EXPECT_EQ(u16(g, at + 12), i + 1);
  }
}

}  // namespace
