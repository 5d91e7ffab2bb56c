// Base64 (RFC 4648, standard alphabet). The browser sends screenshots, screencast frames and
// PDFs as base64 strings; the WebSocket handshake needs the encoder.
#pragma once

#include <string>
#include <string_view>

namespace vorlix::cdp {

std::string base64_encode(std::string_view bytes);
// Decodes into *out (replacing it). Padding is optional; any other character, or a length that
// cannot come from an encoder, fails and leaves *out empty.
bool base64_decode(std::string_view text, std::string* out);

}  // namespace vorlix::cdp
