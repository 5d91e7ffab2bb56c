// The clipboard's formats built from a write: the HTML header and its offsets, the DIB,
// the file list, the image source and its base64, and the watch's change lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/clipboard/clip_watch.h"
#include "services/clipboard/dib.h"
#include "services/clipboard/hdrop.h"
#include "services/clipboard/html_format.h"
#include "services/clipboard/image_source.h"

namespace vorlix::services::clipboard {
namespace {

// Reads "Name:0000000123" from the header the way a consumer does.
std::size_t header_number(const std::string& text, const std::string& name) {
  std::size_t at = text.find(name + ":");
  EXPECT_NE(at, std::string::npos) << name;
  return std::stoul(text.substr(at + name.size() + 1, 10));
}

TEST(HtmlFormat, FiveByteFragmentHasTheDocumentedHeader) {
  EXPECT_EQ(html_clipboard_text("<b>x</b>").substr(0, 105).size(), 105u);
  std::string t = html_clipboard_text("hello");
  EXPECT_EQ(t,
            "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000174\r\nStartFragment:0000000137\r\n"
            "EndFragment:0000000142\r\n<html><body><!--StartFragment-->hello<!--EndFragment--></body></html>");
}

TEST(HtmlFormat, OffsetsPointAtTheFragmentForAnyText) {
  for (std::string fragment : {std::string(), std::string("<p>caf\xC3\xA9 &amp; \xF0\x9F\x98\x80</p>"),
                               std::string(100000, 'x'), std::string("<!--EndFragment-->\r\n")}) {
    std::string t = html_clipboard_text(fragment);
    std::size_t sh = header_number(t, "StartHTML"), eh = header_number(t, "EndHTML");
    std::size_t sf = header_number(t, "StartFragment"), ef = header_number(t, "EndFragment");
    EXPECT_EQ(eh, t.size());
    EXPECT_EQ(t.substr(sh, 12), "<html><body>");
    EXPECT_EQ(t.substr(sf, ef - sf), fragment);
    EXPECT_EQ(t.substr(sf - 20, 20), "<!--StartFragment-->");
    EXPECT_EQ(t.substr(ef, 18), "<!--EndFragment-->");
  }
}

TEST(Dib, HeaderAndBottomUpRows) {
  // 2 x 3 pixels, rows padded to a stride of 12 bytes; each pixel byte names its row.
  const std::uint32_t w = 2, h = 3;
  std::uint8_t pixels[3 * 12];
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 12; ++x) pixels[y * 12 + x] = static_cast<std::uint8_t>(x < 8 ? 0x10 * (y + 1) + x : 0xEE);
  auto size = dib_size(w, h);
  ASSERT_EQ(size, std::optional<std::size_t>(40 + 2 * 3 * 4));
  std::vector<std::uint8_t> dib(*size, 0xCC);
  write_dib(dib.data(), w, h, pixels, 12);
  const std::uint8_t header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 32, 0};
  EXPECT_EQ(std::memcmp(dib.data(), header, 40), 0);
  for (int row = 0; row < 3; ++row)  // the image's last row first, padding left out
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dib[40 + row * 8 + x], 0x10 * (3 - row) + x) << row << "," << x;

  // A negative stride (bottom-up source) gives the same result.
  std::vector<std::uint8_t> again(*size);
  write_dib(again.data(), w, h, pixels + 24, -12);
  EXPECT_EQ(std::memcmp(again.data() + 40, dib.data() + 40 + 16, 8), 0);
}

TEST(Dib, SizeIsCheckedIn64BitsAndTakesAnythingTheFormatHolds) {
  struct { std::uint32_t w, h; std::optional<std::size_t> size; } cases[] = {
      {0, 10, std::nullopt},
      {10, 0, std::nullopt},
      {7680, 4320, 40 + 7680ull * 4320 * 4},
      {8192, 4096, 40 + 8192ull * 4096 * 4},        // 128 MiB of pixels
      {8000, 6000, 40 + 8000ull * 6000 * 4},        // a 48-megapixel photo
      {32768, 32767, 40 + 32768ull * 32767 * 4},    // just fits 32 bits with its header
      {32768, 32768, std::nullopt},                 // 2^32 bytes: wraps to 0 in 32 bits
      {65536, 65536, std::nullopt},                 // 2^34 bytes
      {0x40000000u, 4, std::nullopt},
      {0xFFFFFFFFu, 0xFFFFFFFFu, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dib_size(c.w, c.h), c.size) << c.w << "x" << c.h;
}

TEST(Hdrop, RecordThenWidePathsThenTheEndNul) {
  EXPECT_TRUE(hdrop_bytes({}).empty());
  auto b = hdrop_bytes({"C:\\a.txt", "D:\\\xC3\xA9"});
  const std::vector<std::uint8_t> expect = {
      20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,  // DROPFILES
      'C', 0, ':', 0, '\\', 0, 'a', 0, '.', 0, 't', 0, 'x', 0, 't', 0, 0, 0,
      'D', 0, ':', 0, '\\', 0, 0xE9, 0, 0, 0,
      0, 0};
  EXPECT_EQ(b, expect);
  EXPECT_EQ(unicode_text_bytes("h\xF0\x9F\x98\x80"), (std::vector<std::uint8_t>{'h', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));
}

TEST(ImageSource, DataUrlsAndBareBase64) {
  struct row {
    const char* field;
    std::optional<std::string_view> text;
  };
  const row rows[] = {
      {"data:image/png;base64,iVBO", "iVBO"},
      {"data:IMAGE/jpeg;base64,AAAA,BBBB", "AAAA,BBBB"},
      {"data:image/png;base64", std::nullopt},  // no comma: no image
      {"data:application/octet-stream;base64,iVBO", "iVBO"},  // an untyped Blob's: the decoder decides
      {"data:;base64,iVBO", "iVBO"},
      {"data:text/plain;base64,iVBO", "iVBO"},
      {"data:,iVBO", "iVBO"},
      {"data:image/png;base64,", ""},
      {"iVBORw0KGgo=", "iVBORw0KGgo="},
      {"C:\\pics\\a.png", "C:\\pics\\a.png"},  // not a file (checked first on Windows): base64 text
  };
  for (const auto& r : rows) EXPECT_EQ(base64_text_of(r.field), r.text) << r.field;
}

TEST(ImageSource, Base64Decoding) {
  using bytes = std::vector<std::uint8_t>;
  struct row {
    const char* text;
    std::optional<bytes> out;
  };
  const row rows[] = {
      {"TWFu", bytes{'M', 'a', 'n'}},
      {"TWE=", bytes{'M', 'a'}},
      {"TWE", bytes{'M', 'a'}},
      {"TQ==", bytes{'M'}},
      {"TQ", bytes{'M'}},
      {"TW Fu\r\nTQ==", bytes{'M', 'a', 'n', 'M'}},
      {"+/+/", bytes{0xFB, 0xFF, 0xBF}},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"T", std::nullopt},
      {"TWFuT", std::nullopt},
      {"TQ=", std::nullopt},
      {"TQ===", std::nullopt},
      {"=TQ=", std::nullopt},
      {"TQ==TWFu", std::nullopt},
      {"not base64!", std::nullopt},
      {"TW-u", std::nullopt},
      {"C:\\pics\\a.png", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(base64_decode(r.text), r.out) << r.text;
  EXPECT_EQ(base64_decode("TWFuTWFu", 6)->size(), 6u);
  EXPECT_FALSE(base64_decode("TWFuTWFu", 5));
  EXPECT_EQ(base64_decode(std::string(48u << 20, 'A'))->size(), 36u << 20);  // a big photo's size is taken
}

TEST(ClipWatch, ReportsEachChangeOnceAndMarksTheOwnWrite) {
  clip_watch w;
  EXPECT_FALSE(w.tick(5));  // not watching
  w.start(5);
  EXPECT_FALSE(w.tick(5));
  EXPECT_EQ(w.tick(9), "CLIPCHANGE 9 0");  // several changes between ticks: the latest
  EXPECT_FALSE(w.tick(9));
  w.own_write(10);
  EXPECT_EQ(w.tick(10), "CLIPCHANGE 10 1");
  EXPECT_EQ(w.tick(11), "CLIPCHANGE 11 0");
  w.stop();
  EXPECT_FALSE(w.tick(12));
  w.start(13);  // changes while no watch ran are never reported
  EXPECT_FALSE(w.tick(13));
  EXPECT_EQ(w.tick(4294967295u), "CLIPCHANGE 4294967295 0");
}

TEST(ClipWatch, NoOwnWriteYetMarksNothing) {
  clip_watch w;
  w.start(1);
  EXPECT_EQ(w.tick(0), "CLIPCHANGE 0 0");
}

}  // namespace
}  // namespace vorlix::services::clipboard
