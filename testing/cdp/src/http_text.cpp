/*
 * Builds the GET request and takes HTTP responses and endpoint strings apart. http_head_length()
 * comes first: the other response functions work on the head it marks off. A reader calls
 * http_response_complete() on its growing buffer until it is true or the server closes, then
 * parse_http_response() for the status and body. Sizes, ports and status codes go through
 * parse_number().
 */
#include "cdp/http_text.h"

#include <cctype>
#include <charconv>

namespace vorlix::cdp {

namespace {

// tolower needs the casts: a negative char other than EOF is undefined there.
bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole text must be a number that fits T: "", "12x", "+5" and an overflowing value all give
// false.
template <typename T>
bool parse_number(std::string_view s, T* out, int base = 10) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::string http_get_request(std::string_view host, std::string_view path) {
  std::string r = "GET ";
  r += path;
  r += " HTTP/1.1\r\nHost: ";
  r += host;
  r += "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
  return r;
}

std::size_t http_head_length(std::string_view received) {
  std::size_t end = received.find("\r\n\r\n");
  return end == std::string_view::npos ? 0 : end + 4;
}

// The code sits at offsets 9 to 11, after "HTTP/1.1 ". The size test comes before head[8] is read,
// and the character after the code must be a space or '\r', so "2000" is not read as 200.
int http_status(std::string_view head) {
  // "HTTP/1.1 101 Switching Protocols"
  if (head.substr(0, 7) != "HTTP/1." || head.size() < 12 || head[8] != ' ') return 0;
  int code = 0;
  if (!parse_number(head.substr(9, 3), &code)) return 0;
  if (head.size() > 12 && head[12] != ' ' && head[12] != '\r') return 0;
  return code;
}

// line holds the offset of the CRLF that ends the previous line, which skips the status line at
// the start. The search stops at the blank line, a line without a colon is passed over, and the
// first match wins.
std::optional<std::string> http_header(std::string_view head, std::string_view name) {
  std::size_t line = head.find("\r\n");
  while (line != std::string_view::npos) {
    line += 2;
    std::size_t end = head.find("\r\n", line);
    if (end == std::string_view::npos || end == line) break;
    std::string_view l = head.substr(line, end - line);
    std::size_t colon = l.find(':');
    if (colon != std::string_view::npos && iequal(trim(l.substr(0, colon)), name))
      return std::string(trim(l.substr(colon + 1)));
    line = end;
  }
  return std::nullopt;
}

bool parse_http_response(std::string_view raw, http_response* out) {
  std::size_t head_len = http_head_length(raw);
  if (!head_len) return false;
  std::string_view head = raw.substr(0, head_len);
  std::string_view body = raw.substr(head_len);
  out->status = http_status(head);
  if (!out->status) return false;
  out->body.clear();
  auto encoding = http_header(head, "Transfer-Encoding");
  if (encoding && iequal(*encoding, "chunked")) {
    // For "5;x=1", CRLF, "hello", CRLF, the part after ';' is cut off, size is 5, and five bytes
    // are appended before seven are removed. The hexadecimal size 0 ends the body; what follows it
    // is not read.
    for (;;) {
      std::size_t eol = body.find("\r\n");
      if (eol == std::string_view::npos) return false;
      std::string_view size_text = body.substr(0, eol);
      size_text = trim(size_text.substr(0, size_text.find(';')));
      std::size_t size = 0;
      if (!parse_number(size_text, &size, 16)) return false;
      body.remove_prefix(eol + 2);
      if (size == 0) return true;
      if (body.size() < size + 2 || body.substr(size, 2) != "\r\n") return false;
      out->body.append(body.substr(0, size));
      body.remove_prefix(size + 2);
    }
  }
  // Reached only when the body is not chunked, so chunked coding wins over a Content-Length. Bytes
  // beyond the stated length are ignored.
  if (auto length = http_header(head, "Content-Length")) {
    std::size_t n = 0;
    if (!parse_number(std::string_view(*length), &n) || body.size() < n) return false;
    out->body.assign(body.substr(0, n));
    return true;
  }
  out->body.assign(body);
  return true;
}

bool http_response_complete(std::string_view raw) {
  std::size_t head_len = http_head_length(raw);
  if (!head_len) return false;
  std::string_view head = raw.substr(0, head_len);
  auto encoding = http_header(head, "Transfer-Encoding");
  if (encoding && iequal(*encoding, "chunked")) {
    http_response ignored;
    // The chunks are parsed again from the start on each call, and false covers both "not yet" and
    // "malformed", so the caller goes on reading in either case.
    return parse_http_response(raw, &ignored);
  }
  auto length = http_header(head, "Content-Length");
  std::size_t n = 0;
  return length && parse_number(std::string_view(*length), &n) && raw.size() - head_len >= n;
}

std::optional<endpoint> parse_endpoint(std::string_view text) {
  endpoint e;
  std::string_view rest = text;
  bool ws = rest.substr(0, 5) == "ws://";
  if (ws) rest.remove_prefix(5);
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  if (ws) {
    if (slash == std::string_view::npos) return std::nullopt;
    e.path = std::string(rest.substr(slash));
  } else if (slash != std::string_view::npos) {
    return std::nullopt;
  }
  // The last colon splits off the port. A bracketed IPv6 host such as "[::1]" then fails the
  // character check below.
  std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  e.host = std::string(authority.substr(0, colon));
  unsigned port = 0;
  if (!parse_number(authority.substr(colon + 1), &port) || port == 0 || port > 65535) return std::nullopt;
  e.port = static_cast<unsigned short>(port);
  for (char c : e.host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return std::nullopt;
  // Spaces and control characters would break the request line that this path is put into.
  for (char c : e.path)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
  return e;
}

}  // namespace vorlix::cdp
