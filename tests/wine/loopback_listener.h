// A listening TCP socket on 127.0.0.1 at a port the system picks, for the small servers
// the browser tests run in-process (the browser on the Linux side reaches Wine's sockets
// directly).
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <optional>
#include <string>

namespace vorlix::testing {

class loopback_listener {
 public:
  loopback_listener() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof a;
    if (socket_ == INVALID_SOCKET || bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(socket_, 8) != 0 || getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~loopback_listener() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    WSACleanup();
  }
  loopback_listener(const loopback_listener&) = delete;
  loopback_listener& operator=(const loopback_listener&) = delete;

  // 0 when the socket could not be set up.
  int port() const { return port_; }

  // The next connection, waiting one short step: nothing when none came in that step,
  // INVALID_SOCKET when accepting failed. Wine's closesocket does not wake a blocked accept,
  // so a serving loop waits in steps and looks at its stop flag between them. A connection
  // that never asks gets two seconds to, so a speculative one cannot hold the server.
  std::optional<SOCKET> accept_step() {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket_, &ready);
    timeval step{0, 100 * 1000};
    if (select(0, &ready, nullptr, nullptr, &step) <= 0) return std::nullopt;
    SOCKET s = accept(socket_, nullptr, nullptr);
    if (s == INVALID_SOCKET) return s;
    DWORD timeout = 2000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    return s;
  }

  // A request's head (up to its blank line), or what came before the peer stopped.
  static std::string read_request_head(SOCKET s) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int n = recv(s, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, n);
    }
    return request;
  }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
};

}  // namespace vorlix::testing
