/*
 * Checks SHA-1 and base64 against published vectors, then base64 on its own with a full byte
 * range, missing padding and malformed text. The decoder is expected to replace its output on
 * success and to empty it on failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "cdp/base64.h"
#include "cdp/sha1.h"

namespace vorlix::cdp {
namespace {

std::string hex(const std::array<std::uint8_t, 20>& d) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  // High nibble first, so 0x0a becomes "0a".
  for (auto b : d) s += digits[b >> 4], s += digits[b & 15];
  return s;
}

TEST(Sha1, KnownVectors) {
  // The 64-byte input fills a block exactly, which pushes all the padding into a second one; the
  // million bytes run through many blocks.
  struct { std::string in; const char* digest; } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      // 56 bytes: the length no longer fits the first padding block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(sha1(c.in)), c.digest) << c.in.size() << " bytes";
}

TEST(Base64, Rfc4648VectorsBothWays) {
  struct { const char* plain; const char* encoded; } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.plain), c.encoded);
    // Old content shows whether the decoder replaces the string or appends to it.
    std::string out = "stale";
    ASSERT_TRUE(base64_decode(c.encoded, &out)) << c.encoded;
    EXPECT_EQ(out, c.plain);
  }
}

TEST(Base64, AllByteValuesRoundTripAndUnpaddedInputDecodes) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  std::string out;
  // 256 is 85 groups of three plus one byte, so this encoding ends in "==".
  ASSERT_TRUE(base64_decode(base64_encode(bytes), &out));
  EXPECT_EQ(out, bytes);
  ASSERT_TRUE(base64_decode("Zm9vYg", &out));
  EXPECT_EQ(out, "foob");
}

TEST(Base64, RejectsWhatNoEncoderMakes) {
  // A lone "Z" carries 6 bits, too few for a byte, and "Zm9vY" leaves the same remainder. The
  // others hold a foreign character, a space, data after padding, padding in front, or a line
  // break.
  for (const char* bad : {"Z", "Zm9vY", "Zm9v!A==", "Zm 9v", "Zg=a", "=Zg=", "Zm9v\n"}) {
    std::string out = "stale";
    EXPECT_FALSE(base64_decode(bad, &out)) << bad;
    EXPECT_TRUE(out.empty()) << bad;
  }
}

}  // namespace
}  // namespace vorlix::cdp
