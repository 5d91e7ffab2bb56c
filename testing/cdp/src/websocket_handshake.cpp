/*
 * Builds the client's half of the WebSocket opening handshake and checks the server's answer. A
 * caller makes a key from 16 random bytes, sends it in the request, and passes the same key with
 * the response head to websocket_response_ok(), which recomputes the accept value from it. Nothing
 * is kept between the calls, so the caller has to hold on to the key.
 */
#include "cdp/websocket_handshake.h"

#include "cdp/base64.h"
#include "cdp/http_text.h"
#include "cdp/sha1.h"

#include <cctype>

namespace vorlix::cdp {

namespace {

bool has_token(std::string_view list, std::string_view token) {
  // A comma-separated header value; tokens compared without regard to case.
  std::size_t i = 0;
  // The bound includes list.size(), so an empty list or a trailing comma gives one empty token and
  // then the loop ends.
  while (i <= list.size()) {
    std::size_t end = list.find(',', i);
    if (end == std::string_view::npos) end = list.size();
    std::string_view t = list.substr(i, end - i);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // Whole tokens are compared: "keep-alive, Upgrade" contains "upgrade", while "upgrade-x" does
    // not match it.
    if (t.size() == token.size()) {
      bool same = true;
      for (std::size_t k = 0; k < t.size() && same; ++k)
        same = std::tolower(static_cast<unsigned char>(t[k])) == std::tolower(static_cast<unsigned char>(token[k]));
      if (same) return true;
    }
    i = end + 1;
  }
  return false;
}

}  // namespace

std::string websocket_key(const std::array<std::uint8_t, 16>& random_bytes) {
  return base64_encode(std::string_view(reinterpret_cast<const char*>(random_bytes.data()), random_bytes.size()));
}

std::string websocket_accept(std::string_view key) {
  std::string text(key);
  // The fixed GUID of the WebSocket protocol; the server appends the same text to the key, so both
  // sides arrive at the same digest.
  text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  auto digest = sha1(text);
  return base64_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string websocket_request(std::string_view host, std::string_view path, std::string_view key) {
  std::string r = "GET ";
  r += path.empty() ? std::string_view("/") : path;
  r += " HTTP/1.1\r\nHost: ";
  r += host;
  r += "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ";
  r += key;
  r += "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  return r;
}

// Checks run in order and the first failure supplies the message. On success *error is left
// untouched, so a caller that tests it must start with an empty string.
bool websocket_response_ok(std::string_view head, std::string_view key, std::string* error) {
  auto bad = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  int status = http_status(head);
  if (status != 101) return bad("the server did not switch protocols (no 101 status)");
  auto upgrade = http_header(head, "Upgrade");
  if (!upgrade || !has_token(*upgrade, "websocket")) return bad("no \"Upgrade: websocket\" in the response");
  auto connection = http_header(head, "Connection");
  if (!connection || !has_token(*connection, "upgrade")) return bad("no \"Connection: Upgrade\" in the response");
  auto accept = http_header(head, "Sec-WebSocket-Accept");
  // Compared exactly, unlike the tokens above, because case carries meaning in base64.
  if (!accept || *accept != websocket_accept(key)) return bad("wrong Sec-WebSocket-Accept");
  // The request offers no extensions or subprotocols, so a server that names one would be speaking
  // something the client did not agree to.
  if (http_header(head, "Sec-WebSocket-Extensions")) return bad("the server chose an extension that was not offered");
  if (http_header(head, "Sec-WebSocket-Protocol")) return bad("the server chose a subprotocol that was not offered");
  return true;
}

}  // namespace vorlix::cdp
