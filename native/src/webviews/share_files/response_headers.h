// The header block of a share-file response (lines separated by "\n"). Pure.
#pragma once
#include <cstdint>
#include <string>

#include "webviews/share_files/byte_range.h"

namespace vorlix::webviews::share_files {

// "Access-Control-Allow-Origin: *" (only when `cross_origin_read`), "Accept-Ranges: bytes",
// "Content-Length: <count>" and, for a partial response, "Content-Range: bytes a-b/size".
std::string response_headers(const byte_range& range, std::uint64_t size, bool cross_origin_read);

}  // namespace vorlix::webviews::share_files
