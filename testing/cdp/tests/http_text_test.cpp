/*
 * Checks the HTTP text helpers on fixed strings, with no socket involved: building a request,
 * parsing a response, telling whether one has fully arrived, looking up headers and splitting
 * endpoints. Most checks are tables in which accepted and refused inputs sit side by side.
 */
#include <gtest/gtest.h>

#include "cdp/http_text.h"

namespace vorlix::cdp {
namespace {

TEST(HttpText, GetRequestClosesTheConnection) {
  EXPECT_EQ(http_get_request("127.0.0.1:9222", "/json/version"),
            "GET /json/version HTTP/1.1\r\nHost: 127.0.0.1:9222\r\nAccept: application/json\r\nConnection: close\r\n\r\n");
}

TEST(HttpText, ResponsesWithLengthChunksOrNeither) {
  // A declared length of 5 cuts the 7-byte body to {"a": while a length of 9 fails because only 7
  // bytes are there. The chunked row joins 3 and 4 bytes and skips the ";x=y" extension; without
  // its zero chunk it fails. With neither header, the body is the rest of the text.
  struct { const char* raw; bool ok; int status; const char* body; } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: application/json\r\n\r\n{\"a\":1}", true, 200, "{\"a\":"},
      {"HTTP/1.1 200 OK\r\ncontent-length:  7 \r\n\r\n{\"a\":1}", true, 200, "{\"a\":1}"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n{\"a\":1}", false, 200, ""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\n4;x=y\r\n\":1}\r\n0\r\n\r\n", true, 200, "{\"a\":1}"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"a", false, 200, ""},
      {"HTTP/1.0 404 Not Found\r\n\r\nnope", true, 404, "nope"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2", false, 0, ""},
      {"SSH-2.0\r\n\r\n", false, 0, ""},
  };
  for (const auto& c : cases) {
    http_response r;
    ASSERT_EQ(parse_http_response(c.raw, &r), c.ok) << c.raw;
    // Status and body are compared for accepted responses only, so those columns mean nothing in
    // the failing rows.
    if (!c.ok) continue;
    EXPECT_EQ(r.status, c.status) << c.raw;
    EXPECT_EQ(r.body, c.body) << c.raw;
  }
}

TEST(HttpText, CompleteByLengthOrLastChunk) {
  // The last row has neither a length nor chunks: its end is the closing of the connection, which
  // the text alone cannot show, so it counts as incomplete.
  struct { const char* raw; bool complete; } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nab", false},
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", false},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n", false},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\n\r\nuntil the server closes", false},
  };
  for (const auto& c : cases) EXPECT_EQ(http_response_complete(c.raw), c.complete) << c.raw;
}

TEST(HttpText, HeaderLookupIgnoresCaseAndStopsAtTheHead) {
  std::string head = "HTTP/1.1 101 Switching Protocols\r\nUPGRADE:websocket\r\n\r\nUpgrade: body";
  EXPECT_EQ(http_status(head), 101);
  EXPECT_EQ(http_header(head, "upgrade").value_or("-"), "websocket");
  EXPECT_FALSE(http_header(head, "Connection"));
  // The head length includes the blank line, which makes it the offset of the body.
  EXPECT_EQ(http_head_length(head), head.find("Upgrade: body"));
  // Zero means that the blank line has not arrived yet.
  EXPECT_EQ(http_head_length("HTTP/1.1 101 x\r\n"), 0u);
}

TEST(HttpText, Endpoints) {
  struct { const char* text; bool ok; const char* host; unsigned port; const char* path; } cases[] = {
      {"127.0.0.1:9222", true, "127.0.0.1", 9222, ""},
      {"localhost:1", true, "localhost", 1, ""},
      {"ws://127.0.0.1:40000/devtools/browser/ab-cd", true, "127.0.0.1", 40000, "/devtools/browser/ab-cd"},
      {"ws://127.0.0.1:40000", false, "", 0, ""},
      {"127.0.0.1", false, "", 0, ""},
      {"127.0.0.1:0", false, "", 0, ""},
      {"127.0.0.1:65536", false, "", 0, ""},
      {"127.0.0.1:92x", false, "", 0, ""},
      {":9222", false, "", 0, ""},
      {"127.0.0.1:9222/json", false, "", 0, ""},
      {"ws://127.0.0.1:9/a b", false, "", 0, ""},
      {"ws://127.0.0.1:9/a\r\nX: y", false, "", 0, ""},
      {"ws://evil host:9/a", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    auto e = parse_endpoint(c.text);
    ASSERT_EQ(e.has_value(), c.ok) << c.text;
    if (!e) continue;
    EXPECT_EQ(e->host, c.host);
    EXPECT_EQ(e->port, c.port);
    EXPECT_EQ(e->path, c.path);
  }
}

}  // namespace
}  // namespace vorlix::cdp
