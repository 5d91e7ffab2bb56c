/*
 * Tests the WebSocket handshake and frame code without a network. Handshake tests compare exact
 * text and vary one response property at a time. For frames, server_frame() builds what the
 * browser would send and unmask() turns encoder output into that form, so that the encoder can be
 * checked through the decoder. The decoder is then fed single bytes, random splits, malformed
 * frames and random bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cdp/websocket_frames.h"
#include "cdp/websocket_handshake.h"

namespace vorlix::cdp {
namespace {

// A fixed key keeps the encoded bytes the same from run to run.
const std::array<std::uint8_t, 4> mask = {0x37, 0xfa, 0x21, 0x3d};

// A server frame (unmasked), as the browser sends them.
std::string server_frame(std::uint8_t first_byte, std::string_view payload) {
  // The first byte holds the final flag (0x80) and the opcode: 0x81 is a complete text frame, 0x01
  // the start of a fragmented one, 0x80 its last continuation.
  std::string f(1, static_cast<char>(first_byte));
  std::uint64_t n = payload.size();
  if (n < 126) {
    f += static_cast<char>(n);
  } else if (n < 65536) {
    f += static_cast<char>(126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n);
  } else {
    f += static_cast<char>(127);
    for (int k = 7; k >= 0; --k) f += static_cast<char>(n >> (8 * k));
  }
  return f + std::string(payload);
}

// Unmasks a client frame into the server frame it stands for.
std::string unmask(const std::string& client) {
  // Becomes the offset of the mask: 2, 4 or 10, depending on the length form.
  std::size_t at = 2;
  auto len7 = static_cast<unsigned char>(client[1]) & 0x7F;
  if (len7 == 126) at += 2;
  if (len7 == 127) at += 8;
  std::string out = client.substr(0, at);
  out[1] = static_cast<char>(out[1] & 0x7F);
  // The payload starts after the 4 mask bytes, and its first byte pairs with the first of them.
  for (std::size_t i = at + 4; i < client.size(); ++i)
    out += static_cast<char>(client[i] ^ client[at + (i - at - 4) % 4]);
  return out;
}

TEST(WebSocketHandshake, AcceptValueOfTheRfcExample) {
  EXPECT_EQ(websocket_accept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
  std::array<std::uint8_t, 16> nonce;
  // Bytes 1 to 16, which encode to 24 characters ending in "==".
  for (int i = 0; i < 16; ++i) nonce[i] = static_cast<std::uint8_t>(i + 1);
  EXPECT_EQ(websocket_key(nonce), "AQIDBAUGBwgJCgsMDQ4PEA==");
}

TEST(WebSocketHandshake, RequestAsksForAPlainUpgrade) {
  std::string r = websocket_request("127.0.0.1:9222", "/devtools/browser/x", "KEY==");
  EXPECT_EQ(r,
            "GET /devtools/browser/x HTTP/1.1\r\nHost: 127.0.0.1:9222\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Key: KEY==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  // Already implied by the exact comparison; these two name the headers that must stay out if the
  // expected text is ever changed.
  EXPECT_EQ(r.find("Origin"), std::string::npos);
  EXPECT_EQ(r.find("Extensions"), std::string::npos);
}

TEST(WebSocketHandshake, ResponseChecks) {
  const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
  // Mixed case and a list in Connection, so the good case also covers token matching. The accept
  // value belongs to the key above; changing one means recomputing the other.
  const std::string good_headers =
      "Upgrade: WebSocket\r\nConnection: keep-alive, Upgrade\r\nSec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n";
  struct { std::string head; bool ok; } cases[] = {
      {"HTTP/1.1 101 Switching Protocols\r\n" + good_headers + "\r\n", true},
      {"HTTP/1.1 200 OK\r\n" + good_headers + "\r\n", false},
      {"HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n", false},
      {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: AAAALMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n", false},
      {"HTTP/1.1 101 Switching Protocols\r\n" + good_headers + "Sec-WebSocket-Extensions: permessage-deflate\r\n\r\n", false},
      {"HTTP/1.1 101 Switching Protocols\r\n" + good_headers + "Sec-WebSocket-Protocol: chat\r\n\r\n", false},
      {"garbage\r\n\r\n", false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(websocket_response_ok(c.head, key, &error), c.ok) << c.head;
    // A message must be present exactly when the check fails.
    EXPECT_EQ(error.empty(), c.ok) << c.head;
  }
}

TEST(WebSocketFrames, ClientFramesAreMaskedWithEachLengthForm) {
  // Sizes on both sides of each switch of length form. The header is 2 + 4 mask bytes, plus 2 or 8
  // for the extended length: 6, 8 or 14.
  struct { std::size_t n; std::size_t header; } cases[] = {
      {0, 6}, {125, 6}, {126, 8}, {65535, 8}, {65536, 14}, {300000, 14}};
  for (const auto& c : cases) {
    std::string payload(c.n, 'x');
    // Varying bytes reveal a shifted or misaligned mask, which a run of equal bytes could hide.
    for (std::size_t i = 0; i < c.n; ++i) payload[i] = static_cast<char>(i * 7);
    std::string f = ws_encode_frame(ws_opcode::text, payload, mask);
    ASSERT_EQ(f.size(), c.header + c.n) << c.n;
    EXPECT_EQ(static_cast<unsigned char>(f[0]), 0x81);
    EXPECT_TRUE(static_cast<unsigned char>(f[1]) & 0x80) << "mask bit";
    // Decoded as a server would see it once unmasked, the payload comes back whole.
    ws_decoder d;
    std::vector<ws_message> out;
    ASSERT_TRUE(d.feed(unmask(f), out)) << d.error();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, ws_opcode::text);
    EXPECT_EQ(out[0].payload, payload) << c.n;
  }
}

TEST(WebSocketDecoder, ByteByByteAcrossLengthBoundariesWithAPingBetween) {
  std::string stream;
  std::vector<std::string> payloads;
  // Each size gets its own fill letter, for example 'v' for 125 and 'w' for 126, so mixed-up
  // messages do not compare equal.
  for (std::size_t n : {0u, 1u, 125u, 126u, 65535u, 65536u}) {
    payloads.push_back(std::string(n, static_cast<char>('a' + n % 26)));
    stream += server_frame(0x81, payloads.back());
    if (n == 126) stream += server_frame(0x89, "are you there");
  }
  ws_decoder d;
  std::vector<ws_message> out;
  // Single bytes split every header at each possible place; the empty frame has to finish on its
  // second byte.
  for (char c : stream) ASSERT_TRUE(d.feed(std::string_view(&c, 1), out)) << d.error();
  ASSERT_EQ(out.size(), payloads.size() + 1);
  std::size_t k = 0;
  for (const auto& m : out) {
    if (m.kind == ws_opcode::ping) {
      EXPECT_EQ(m.payload, "are you there");
      // Four messages (sizes 0, 1, 125 and 126) come before the ping.
      EXPECT_EQ(k, 4u) << "the ping stays in its place";
      continue;
    }
    EXPECT_EQ(m.payload, payloads[k++]);
  }
}

TEST(WebSocketDecoder, ContinuationFramesJoinAndControlFramesMayInterleave) {
  // Explicit lengths keep the zero byte in the binary payload. The close literal is split before
  // "bye" because 'b' is a hex digit and would be read as part of the \xe8 escape.
  std::string stream = server_frame(0x01, "Hel") + server_frame(0x8A, "pong!") + server_frame(0x00, "lo, ") +
                       server_frame(0x80, "world") + server_frame(0x82, std::string("\0\1", 2)) +
                       server_frame(0x88, std::string("\x03\xe8" "bye", 5)) + server_frame(0x88, "");
  ws_decoder d;
  std::vector<ws_message> out;
  ASSERT_TRUE(d.feed(stream, out)) << d.error();
  ASSERT_EQ(out.size(), 5u);
  // The pong comes out first although the text began earlier, since a message is emitted only with
  // its final fragment.
  EXPECT_EQ(out[0].kind, ws_opcode::pong);
  EXPECT_EQ(out[1].kind, ws_opcode::text);
  EXPECT_EQ(out[1].payload, "Hello, world");
  EXPECT_EQ(out[2].kind, ws_opcode::binary);
  EXPECT_EQ(out[2].payload, std::string("\0\1", 2));
  EXPECT_EQ(out[3].kind, ws_opcode::close);
  // 0x03 0xE8 read big-endian is 1000.
  EXPECT_EQ(out[3].close_code, 1000);
  EXPECT_EQ(out[3].payload, "bye");
  EXPECT_EQ(out[4].close_code, 1005);
}

TEST(WebSocketDecoder, RefusesBadFramesAndStaysRefused) {
  std::string masked = server_frame(0x81, "hi");
  masked[1] = static_cast<char>(masked[1] | 0x80);
  // An 8-byte length whose first byte is 0x80, which sets bit 63.
  std::string huge_length("\x82\x7f\x80\0\0\0\0\0\0\0", 10);
  struct { const char* what; std::string bytes; } cases[] = {
      {"reserved bit", server_frame(0xC1, "x")},
      {"unknown opcode", server_frame(0x83, "x")},
      {"masked server frame", masked},
      {"control frame not final", server_frame(0x09, "x")},
      {"long control frame", server_frame(0x89, std::string(126, 'p'))},
      {"continuation first", server_frame(0x80, "x")},
      {"new message inside a fragmented one", server_frame(0x01, "a") + server_frame(0x81, "b")},
      {"one-byte close", server_frame(0x88, "x")},
      {"length with the top bit", huge_length},
      {"over the limit", server_frame(0x81, std::string(1001, 'z'))},
  };
  for (const auto& c : cases) {
    // The limit of 1000 makes the 1001-byte row fail by a single byte.
    ws_decoder d(1000);
    std::vector<ws_message> out;
    EXPECT_FALSE(d.feed(c.bytes, out)) << c.what;
    EXPECT_FALSE(d.error().empty()) << c.what;
    // A well-formed frame is refused too, because the error sticks to the decoder.
    EXPECT_FALSE(d.feed(server_frame(0x81, "ok"), out)) << c.what;
    // Covers the fragment "a" as well: a message that was begun but not finished is not handed
    // out.
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(WebSocketDecoder, AnySplitOfTheStreamGivesTheSameMessagesAndGarbageIsSafe) {
  // A fixed seed lets a failure be repeated.
  std::mt19937 rng(18);
  std::string stream;
  std::vector<std::string> payloads;
  for (int i = 0; i < 40; ++i) {
    // Every fifth message may reach 70000 bytes, enough for the 8-byte length form; the others
    // stay within 300.
    std::size_t n = std::uniform_int_distribution<std::size_t>(0, i % 5 == 0 ? 70000 : 300)(rng);
    payloads.push_back(std::string(n, static_cast<char>('A' + i % 26)));
    if (i % 7 == 3 && n > 2) {  // fragmented, a pong between the pieces
      stream += server_frame(0x01, payloads.back().substr(0, 1)) + server_frame(0x8A, "") +
                server_frame(0x80, payloads.back().substr(1));
      payloads.push_back("");  // stands for the pong
      // The pong completes before the message it interrupts, so its empty entry has to come first
      // in the expected order.
      std::swap(payloads[payloads.size() - 1], payloads[payloads.size() - 2]);
    } else {
      stream += server_frame(0x81, payloads.back());
    }
  }
  for (int round = 0; round < 20; ++round) {
    ws_decoder d;
    std::vector<ws_message> out;
    for (std::size_t at = 0; at < stream.size();) {
      std::size_t n = std::uniform_int_distribution<std::size_t>(1, 5000)(rng);
      // substr() clamps the last piece to what is left, and at then passes the end and stops the
      // loop.
      ASSERT_TRUE(d.feed(std::string_view(stream).substr(at, n), out)) << d.error();
      at += n;
    }
    ASSERT_EQ(out.size(), payloads.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].payload, payloads[i]) << i;
  }
  for (int round = 0; round < 2000; ++round) {
    std::string junk(std::uniform_int_distribution<std::size_t>(0, 64)(rng), '\0');
    for (auto& c : junk) c = static_cast<char>(rng());
    ws_decoder d(4096);
    std::vector<ws_message> out;
    // The result is ignored because random bytes may or may not form valid frames; what counts is
    // that the call returns and the limit holds.
    d.feed(junk, out);
    for (const auto& m : out) EXPECT_LE(m.payload.size(), 4096u);
  }
}

TEST(WebSocketDecoder, AcceptsAQuarterGigabyteMessage) {
  // Declared length only: the decoder must not refuse a 256 MB frame by its header.
  std::string header("\x81\x7f\0\0\0\0\x10\0\0\0", 10);
  ws_decoder d;
  std::vector<ws_message> out;
  EXPECT_TRUE(d.feed(header, out)) << d.error();
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace vorlix::cdp
