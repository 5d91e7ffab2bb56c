// Just enough HTTP/1.1 for the browser's /json/version: a GET request, and the split of a
// response into its head's fields and its body.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlix::cdp {

std::string http_get_request(std::string_view host, std::string_view path);

// The length of the head including its blank line, or 0 when the blank line has not come yet.
std::size_t http_head_length(std::string_view received);
// The status code of a head's status line, or 0 when it is not an HTTP/1.x status line.
int http_status(std::string_view head);
// The value of a header (name matched without regard to case), trimmed; nullopt when absent.
std::optional<std::string> http_header(std::string_view head, std::string_view name);

// What a full response ("Connection: close", read to the end) carries.
struct http_response {
  int status = 0;
  std::string body;
};
// True once raw holds a whole response by its Content-Length or its last chunk (the browser
// keeps the connection open despite "Connection: close"). Without either, only the server's
// close ends it.
bool http_response_complete(std::string_view raw);
// Parses a whole response. Honours Content-Length and chunked
// bodies; false when the response is malformed or cut short.
bool parse_http_response(std::string_view raw, http_response* out);

// An endpoint given as "host:port" or "ws://host:port/path".
struct endpoint {
  std::string host;        // as given (a name or a dotted IPv4 address)
  unsigned short port = 0;
  std::string path;        // empty for "host:port": the WebSocket path comes from /json/version
};
std::optional<endpoint> parse_endpoint(std::string_view text);

}  // namespace vorlix::cdp
