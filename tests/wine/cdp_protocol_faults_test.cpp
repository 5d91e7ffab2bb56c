// The DevTools client against a scripted server on loopback: what a real browser never does
// (pings, refused or odd handshakes, broken frames) and the /json/version step.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "cdp/connection.h"
#include "cdp/websocket_frames.h"
#include "cdp/websocket_handshake.h"
#include "cdp/http_text.h"

namespace {

using vorlix::cdp::connection;
using vorlix::cdp::json;
using namespace vorlix::cdp;

// Plays the server's side of a WebSocket by hand and checks how the client reacts. Each test gives
// the server a script, which runs on a worker thread, reads the request head, answers it and then
// mostly swaps single frames with the client. What a script stores in the test's locals may be
// read only after join. Where a script ends by waiting for the client's last frame, the test
// destroys the connection before joining, so that this read can end.
void send_all(SOCKET s, std::string_view data) {
  while (!data.empty()) {
    int n = ::send(s, data.data(), static_cast<int>(data.size()), 0);
    if (n <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads one byte at a time so that nothing after the blank line is taken; frames that follow stay
// in the socket for read_client_frame. If the socket ends early, what came so far is returned.
std::string read_head(SOCKET s) {
  std::string got;
  char c;
  while (got.find("\r\n\r\n") == std::string::npos && recv(s, &c, 1, 0) == 1) got += c;
  return got;
}

// One recv may deliver less than asked, so it loops until n bytes are in. On false, out may be
// partly filled.
bool read_exact(SOCKET s, char* out, std::size_t n) {
  while (n) {
    int got = recv(s, out, static_cast<int>(n), 0);
    if (got <= 0) return false;
    out += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// One client frame, unmasked; opcode 0xFF when the socket ended first.
std::pair<int, std::string> read_client_frame(SOCKET s) {
  unsigned char h[2];
  if (!read_exact(s, reinterpret_cast<char*>(h), 2)) return {0xFF, ""};
  std::uint64_t len = h[1] & 0x7F;
  // A 7-bit length of 126 means that the real length follows in 2 bytes, and 127 in 8, high byte
  // first: 0x01 0x2C gives 1 * 256 + 44 = 300.
  if (len >= 126) {
    unsigned char ext[8];
    int k = len == 126 ? 2 : 8;
    if (!read_exact(s, reinterpret_cast<char*>(ext), k)) return {0xFF, ""};
    len = 0;
    for (int i = 0; i < k; ++i) len = (len << 8) | ext[i];
  }
  // All zero by default, so the XOR below leaves an unmasked payload as it is.
  unsigned char mask[4] = {};
  if (h[1] & 0x80) read_exact(s, reinterpret_cast<char*>(mask), 4);
  std::string payload(len, '\0');
  if (len) read_exact(s, payload.data(), len);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
  if (!(h[1] & 0x80)) return {0xFE, payload};  // unmasked: a client must never send that
  // Opcodes have four bits, so 0xFE and 0xFF can't be mistaken for a real one.
  return {h[0] & 0x0F, payload};
}

// The first byte holds the final-frame bit and the opcode, such as 0x81 for a whole text message.
// The payload must stay below 126 bytes, as larger values in the second byte announce a longer
// length field.
std::string server_frame(std::uint8_t first, std::string_view payload) {
  std::string f(1, static_cast<char>(first));
  f += static_cast<char>(payload.size());  // short frames only
  return f + std::string(payload);
}

// The accept value is computed from the key in the client's own request. Each header line in extra
// must bring its own line end, since the blank line follows directly.
std::string switching(const std::string& request_head, const std::string& extra = "") {
  auto key = http_header(request_head, "Sec-WebSocket-Key").value_or("");
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Accept: " + websocket_accept(key) + "\r\n" + extra + "\r\n";
}

// Listens on 127.0.0.1; script runs on its own thread with each accepted socket in turn.
class fake_server {
 public:
  explicit fake_server(std::function<void(SOCKET, int)> script, int connections = 1) {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one; getsockname then tells which.
    // Listening starts before the thread does, so a client may connect as soon as the constructor
    // returns.
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_, 4);
    int len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, script, connections] {
      for (int i = 0; i < connections; ++i) {
        SOCKET s = accept(listener_, nullptr, nullptr);
        if (s == INVALID_SOCKET) return;
        script(s, i);
        closesocket(s);
      }
    });
  }
  ~fake_server() {
    // Waits until the given number of connections has been served, so a test must make that many.
    // The listener is closed afterwards because the thread may still be using it in accept.
    join();
    closesocket(listener_);
  }
  // The script's results may be read once this returns.
  void join() {
    // The check lets the destructor join again after a test has already done so.
    if (thread_.joinable()) thread_.join();
  }
  std::string endpoint() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string ws(const std::string& path = "/devtools/browser/t") const { return "ws://" + endpoint() + path; }

 private:
  SOCKET listener_;
  unsigned short port_ = 0;
  std::thread thread_;
};

TEST(CdpProtocolFaults, RefusedOrOddHandshakesFailTheOpen) {
  struct { const char* what; std::function<std::string(const std::string&)> answer; const char* error_part; } cases[] = {
      {"a refusal", [](const std::string&) { return std::string("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"); }, "101"},
      {"a wrong accept value",
       [](const std::string&) {
         return std::string("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
       },
       "Accept"},
      {"an extension not offered",
       [](const std::string& head) { return switching(head, "Sec-WebSocket-Extensions: permessage-deflate\r\n"); }, "extension"},
      {"a close before answering", [](const std::string&) { return std::string(); }, "closed"},
  };
  for (const auto& c : cases) {
    std::string request;
    fake_server server([&](SOCKET s, int) {
      request = read_head(s);
      // An empty answer sends nothing, and the server then closes the socket.
      send_all(s, c.answer(request));
    });
    std::string error;
    auto conn = connection::open(server.ws(), &error);
    server.join();
    EXPECT_FALSE(conn) << c.what;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(request.find("Origin:"), std::string::npos);
  }
}

TEST(CdpProtocolFaults, JsonVersionGivesThePathButNotTheHost) {
  std::string second_request;
  fake_server server(
      [&](SOCKET s, int i) {
        std::string head = read_head(s);
        if (i == 0) {
          EXPECT_EQ(head.substr(0, 22), "GET /json/version HTTP");
          // Kept alive, as the browser does; the URL names another host and port.
          std::string body = R"({"Browser":"Fake/1","webSocketDebuggerUrl":"ws://10.1.2.3:9/devtools/browser/abc-1"})";
          send_all(s, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body);
          char c;
          // The connection stays open, so the client has to find the end of the body by
          // Content-Length and not wait for a close.
          recv(s, &c, 1, 0);  // until the client hangs up
          return;
        }
        second_request = head;
        send_all(s, switching(head));
        auto [op, payload] = read_client_frame(s);
        EXPECT_EQ(op, 1);
        json msg = vorlix::standin::json::parse(payload);
        // The reply repeats the id of the command, which is how the client matches it to the
        // waiting call.
        send_all(s, server_frame(0x81, "{\"id\":" + std::to_string(msg["id"].integer()) + ",\"result\":{\"v\":5}}"));
        read_client_frame(s);  // the close frame
      },
      2);
  std::string error;
  auto conn = connection::open(server.endpoint(), &error);
  ASSERT_TRUE(conn) << error;
  json r;
  EXPECT_TRUE(conn->call("X.y", json(), "", &r));
  EXPECT_EQ(r["v"].integer(), 5);
  conn.reset();
  server.join();
  // The path comes from the JSON, while the Host header must still name the endpoint the caller
  // gave.
  EXPECT_EQ(second_request.substr(0, 36), "GET /devtools/browser/abc-1 HTTP/1.1");
  EXPECT_NE(second_request.find("Host: " + server.endpoint()), std::string::npos);
}

TEST(CdpProtocolFaults, PingsAreAnsweredAndABrokenFrameClosesWithPendingCallsFailed) {
  std::string pong;
  int pong_op = 0;
  fake_server server([&](SOCKET s, int) {
    send_all(s, switching(read_head(s)));
    read_client_frame(s);  // the command, left pending
    // 0x89 is a final ping frame. The pong, opcode 0xA, must carry the same payload, even with a
    // command pending.
    send_all(s, server_frame(0x89, "p-42"));
    std::tie(pong_op, pong) = read_client_frame(s);
    send_all(s, server_frame(0xC1, "compressed?"));  // RSV1 without an extension
    read_client_frame(s);  // whatever the client says last
  });
  std::string error;
  auto conn = connection::open(server.ws(), &error);
  ASSERT_TRUE(conn) << error;
  json r;
  // The broken frame should end this call well before its 20 s limit; the message checked next
  // tells that failure from a timeout.
  EXPECT_FALSE(conn->call("Never.answered", json(), "", &r, 20000));
  EXPECT_NE(r["message"].str().find("protocol error"), std::string::npos) << r.dump();
  EXPECT_TRUE(conn->closed());
  conn.reset();
  server.join();
  EXPECT_EQ(pong_op, 0xA);
  EXPECT_EQ(pong, "p-42");
}

TEST(CdpProtocolFaults, TheServerClosingFailsPendingCallsAndAnsweredCloseIsEchoed) {
  std::pair<int, std::string> reply;
  fake_server server([&](SOCKET s, int) {
    send_all(s, switching(read_head(s)));
    read_client_frame(s);
    // 0x88 is a final close frame. Its payload starts with the code, high byte first: 0x03 * 256 +
    // 0xE9 = 1001. The reason text takes the other 5 of the 7 bytes.
    send_all(s, server_frame(0x88, std::string("\x03\xe9" "going", 7)));
    reply = read_client_frame(s);
  });
  std::string error;
  auto conn = connection::open(server.ws(), &error);
  ASSERT_TRUE(conn) << error;
  json r;
  EXPECT_FALSE(conn->call("Pending.forever", json(), "", &r, 20000));
  EXPECT_TRUE(conn->closed());
  EXPECT_NE(conn->close_reason().find("1001"), std::string::npos) << conn->close_reason();
  conn.reset();
  server.join();
  EXPECT_EQ(reply.first, 8);
  ASSERT_GE(reply.second.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(reply.second[0]) << 8 | static_cast<unsigned char>(reply.second[1]), 1001);
}

}  // namespace
