// What part of a share file a Range request header asks for. Pure; the header and the
// size come from outside, so nothing here can overflow or point past the file.
#pragma once
#include <cstdint>
#include <string_view>

namespace vorlix::webviews::share_files {

struct byte_range {
  bool partial = false;     // 206 with Content-Range, else 200 with the whole file
  std::uint64_t first = 0;  // first byte served
  std::uint64_t count = 0;  // bytes served; first + count never exceeds the size
  bool operator==(const byte_range&) const = default;
};

// One "bytes=<first>-[<end>]" range. An end past the file or below the start reaches the
// last byte. Everything else (no header, another unit, a suffix range, several ranges, a
// start at or past the end, malformed text) serves the whole file with 200.
byte_range select_range(std::string_view range_header, std::uint64_t size);

}  // namespace vorlix::webviews::share_files
