/*
 * Serialises icon descriptions into an icon-group resource byte by byte, so the result depends
 * neither on struct padding nor on the byte order of the host. The order of the put calls is the
 * layout.
 */
#include "tools/icon_group.h"

namespace vorlix::tools {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> icon_group(std::span<const icon_entry> entries) {
  std::vector<std::uint8_t> out;
  // Seven entries take 6 + 14 * 7 = 104 bytes.
  out.reserve(6 + 14 * entries.size());
  put16(out, 0);  // reserved
  put16(out, 1);  // icon
  put16(out, static_cast<std::uint32_t>(entries.size()));
  for (const icon_entry& e : entries) {
    // The mask turns 256 into 0, while 128 stays 128.
    auto side = static_cast<std::uint8_t>(e.size & 0xFF);
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);  // colour count
    out.push_back(0);  // reserved
    put16(out, 1);     // planes
    put16(out, 32);    // bits per pixel
    put32(out, e.byte_count);
    put16(out, e.id);
  }
  return out;
}

}  // namespace vorlix::tools
