// SHA-1, for the WebSocket handshake's accept value only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vorlix::cdp {

std::array<std::uint8_t, 20> sha1(std::string_view bytes);

}  // namespace vorlix::cdp
