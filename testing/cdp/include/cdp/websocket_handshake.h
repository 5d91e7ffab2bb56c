// The client side of the WebSocket opening handshake (RFC 6455 section 4). No Origin header
// (the browser accepts DevTools clients without one) and no extensions offered, so frames
// are never compressed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlix::cdp {

// Sec-WebSocket-Key from 16 random bytes.
std::string websocket_key(const std::array<std::uint8_t, 16>& random_bytes);
// The Sec-WebSocket-Accept value a server must answer to key.
std::string websocket_accept(std::string_view key);
// The GET request that asks host (as "host:port") to upgrade path to a WebSocket.
std::string websocket_request(std::string_view host, std::string_view path, std::string_view key);
// Checks the response head (status line and headers, up to and including the blank line):
// 101, Upgrade: websocket, Connection: Upgrade, the right accept value, and no extension or
// subprotocol the client did not ask for. On failure *error says why.
bool websocket_response_ok(std::string_view head, std::string_view key, std::string* error);

}  // namespace vorlix::cdp
