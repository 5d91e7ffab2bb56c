// Small image files for the media and taskbar tests.
#pragma once
#include <string>
#include <vector>

namespace vorlix::testing {

// An .ico file with a 32x32 and a 16x16 image (32-bit, classic bitmap form).
inline std::string ico_bytes() {
  auto le16 = [](std::string& o, unsigned v) { o += char(v & 0xFF); o += char((v >> 8) & 0xFF); };
  auto le32 = [&](std::string& o, unsigned v) { le16(o, v & 0xFFFF); le16(o, v >> 16); };
  const unsigned sizes[] = {32, 16};
  std::vector<std::string> images;
  for (unsigned size : sizes) {
    std::string img;
    le32(img, 40); le32(img, size); le32(img, size * 2); le16(img, 1); le16(img, 32);
    for (int i = 0; i < 6; ++i) le32(img, 0);
    for (unsigned i = 0; i < size * size; ++i) le32(img, 0xFF2050E0u);
    img += std::string(size * 4, '\0');  // AND mask: rows of 32 bits
    images.push_back(img);
  }
  std::string out;
  le16(out, 0); le16(out, 1); le16(out, 2);
  unsigned offset = 6 + 16 * 2;
  for (int i = 0; i < 2; ++i) {
    out += char(sizes[i]); out += char(sizes[i]); out += char(0); out += char(0);
    le16(out, 1); le16(out, 32); le32(out, static_cast<unsigned>(images[i].size())); le32(out, offset);
    offset += static_cast<unsigned>(images[i].size());
  }
  for (auto& img : images) out += img;
  return out;
}

// A 2 x 2 24-bit bitmap: an image that is not an icon file.
inline std::string bmp_bytes() {
  std::string b = {'B', 'M'};
  auto le32 = [&](unsigned v) { for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF); };
  auto le16 = [&](unsigned v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
  le32(14 + 40 + 16); le32(0); le32(14 + 40);
  le32(40); le32(2); le32(2); le16(1); le16(24); le32(0); le32(16); le32(0); le32(0); le32(0); le32(0);
  for (int row = 0; row < 2; ++row) { b += std::string(6, '\x40'); b += std::string(2, '\0'); }
  return b;
}

}  // namespace vorlix::testing
