/*
 * Builds the header text that accompanies a served byte range; it has no state and does no I/O.
 */
#include "webviews/share_files/response_headers.h"

namespace vorlix::webviews::share_files {

std::string response_headers(const byte_range& range, std::uint64_t size, bool cross_origin_read) {
  std::string block;
  if (cross_origin_read) block += "Access-Control-Allow-Origin: *\n";
  block += "Accept-Ranges: bytes\nContent-Length: " + std::to_string(range.count);
  // The end offset is inclusive: first 100 and count 50 of 1000 bytes give "bytes 100-149/1000".
  if (range.partial)
    block += "\nContent-Range: bytes " + std::to_string(range.first) + "-" +
             std::to_string(range.first + range.count - 1) + "/" + std::to_string(size);
  return block;
}

}  // namespace vorlix::webviews::share_files
