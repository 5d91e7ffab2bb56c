/*
 * Talks to a browser's DevTools endpoint over a WebSocket on a Winsock TCP socket. open() finds
 * the path if needed, shakes hands and starts reader(), which turns received bytes into messages:
 * replies go to the function that send() stored under their id, events to a listener. write_mutex_
 * keeps frames whole, state_mutex_ covers pending replies and the closing state, and listen_mutex_
 * covers the listeners. When reading ends, finish() fails what is still pending, and the
 * destructor waits for the reader to exit.
 */
#include "cdp/connection.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <chrono>
#include <vector>

#include "cdp/http_text.h"
#include "cdp/websocket_frames.h"
#include "cdp/websocket_handshake.h"

namespace vorlix::cdp {

namespace json_lite = vorlix::standin::json;

namespace {

constexpr std::size_t max_http_response = 1 << 20;
// This limits each single recv during set-up, not set-up as a whole; open() lifts it before the
// reader starts.
constexpr DWORD setup_timeout_ms = 10000;

// The static's initialiser runs once even if several threads get here together, and later calls
// reuse its result, failure included.
bool winsock_ready() {
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

void random_bytes(void* out, std::size_t n) {
  BCryptGenRandom(nullptr, static_cast<PUCHAR>(out), static_cast<ULONG>(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
}

// Call it straight after the failing call, because another Winsock call may replace the thread's
// last error.
std::string wsa_error(const char* what) {
  return std::string(what) + " failed (Winsock error " + std::to_string(WSAGetLastError()) + ")";
}

// A socket that closes itself unless released.
struct socket_owner {
  SOCKET s = INVALID_SOCKET;
  ~socket_owner() {
    if (s != INVALID_SOCKET) closesocket(s);
  }
  SOCKET release() {
    SOCKET r = s;
    s = INVALID_SOCKET;
    return r;
  }
};

// Tries only the first IPv4 address found. The socket goes into *sock as soon as it exists, so
// after a later failure the caller's socket_owner closes it.
bool connect_to(const endpoint& where, socket_owner* sock, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  std::string port = std::to_string(where.port);
  if (getaddrinfo(where.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    *error = "cannot resolve " + where.host;
    return false;
  }
  sock->s = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  if (sock->s == INVALID_SOCKET) {
    freeaddrinfo(found);
    *error = wsa_error("socket");
    return false;
  }
  int rc = ::connect(sock->s, found->ai_addr, static_cast<int>(found->ai_addrlen));
  freeaddrinfo(found);
  if (rc != 0) {
    *error = wsa_error(("connect to " + where.host + ":" + port).c_str());
    return false;
  }
  BOOL on = TRUE;
  setsockopt(sock->s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  DWORD timeout = setup_timeout_ms;
  setsockopt(sock->s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  return true;
}

// send may take only part of the data, so the loop goes on with the rest. Its length is an int,
// hence the cap of 1 << 30 bytes a call. On false, part of a frame may already be on the wire.
bool send_all(SOCKET s, std::string_view data) {
  while (!data.empty()) {
    int chunk = static_cast<int>(std::min<std::size_t>(data.size(), 1 << 30));
    int n = ::send(s, data.data(), chunk, 0);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The WebSocket path of the browser target, from /json/version.
bool browser_path(const endpoint& where, std::string* path, std::string* error) {
  socket_owner sock;
  if (!connect_to(where, &sock, error)) return false;
  std::string host = where.host + ":" + std::to_string(where.port);
  if (!send_all(sock.s, http_get_request(host, "/json/version"))) {
    *error = wsa_error("send");
    return false;
  }
  std::string raw;
  char buf[16384];
  for (;;) {
    int n = recv(sock.s, buf, sizeof buf, 0);
    if (n < 0) {
      *error = wsa_error("reading /json/version");
      return false;
    }
    if (n == 0) break;
    raw.append(buf, static_cast<std::size_t>(n));
    // Asked after each read: while the browser keeps the socket open n never becomes 0, and one
    // more recv would run into the timeout and fail.
    if (http_response_complete(raw)) break;
    if (raw.size() > max_http_response) {
      *error = "/json/version answered with too much";
      return false;
    }
  }
  http_response response;
  if (!parse_http_response(raw, &response) || response.status != 200) {
    *error = "/json/version gave no usable answer";
    return false;
  }
  bool ok = false;
  json version = json_lite::parse(response.body, &ok);
  auto ws = parse_endpoint(version["webSocketDebuggerUrl"].str());
  if (!ok || !ws || ws->path.empty()) {
    *error = "/json/version has no webSocketDebuggerUrl";
    return false;
  }
  // Only the path is taken: the socket goes to the host and port the caller named.
  *path = ws->path;
  return true;
}

// Gives local failures the shape of a protocol error, so a result_fn can treat both alike.
json error_object(const std::string& message) {
  json e = json::make_object();
  e.set("code", json::from_number(-32000));
  e.set("message", json::from_string(message));
  return e;
}

}  // namespace

connection::connection() : socket_(INVALID_SOCKET) {}

// Set-up runs on the caller's thread and returns null on failure, with the reason in *error unless
// error is null. A given start_reader receives the function to run as the reader and one that
// aborts the connection, and returns false if it could not start; without it a std::thread is
// used.
std::unique_ptr<connection> connection::open(const std::string& endpoint_text, std::string* error,
                                             reader_starter start_reader) {
  std::string err;
  auto fail = [&](std::string why) -> std::unique_ptr<connection> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!winsock_ready()) return fail("Winsock did not start");
  auto where = parse_endpoint(endpoint_text);
  if (!where) return fail("not an endpoint (host:port or ws://host:port/path): " + endpoint_text);
  if (where->path.empty() && !browser_path(*where, &where->path, &err)) return fail(err);

  socket_owner sock;
  if (!connect_to(*where, &sock, &err)) return fail(err);
  std::array<std::uint8_t, 16> nonce;
  random_bytes(nonce.data(), nonce.size());
  std::string key = websocket_key(nonce);
  std::string host = where->host + ":" + std::to_string(where->port);
  if (!send_all(sock.s, websocket_request(host, where->path, key))) return fail(wsa_error("send"));
  std::string raw;
  std::size_t head = 0;
  char buf[4096];
  while (!(head = http_head_length(raw))) {
    int n = recv(sock.s, buf, sizeof buf, 0);
    if (n <= 0) return fail(n == 0 ? "the browser closed the connection during the handshake"
                                   : wsa_error("reading the handshake"));
    raw.append(buf, static_cast<std::size_t>(n));
    if (raw.size() > 65536) return fail("handshake response too long");
  }
  if (!websocket_response_ok(std::string_view(raw).substr(0, head), key, &err)) return fail(err);

  // Zero means no timeout: a browser with nothing to say must not look like a failed connection to
  // the reader.
  DWORD forever = 0;
  setsockopt(sock.s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&forever), sizeof forever);
  std::unique_ptr<connection> c(new connection());
  // The last recv may have brought frames behind the head. With 200 bytes in raw and a head of
  // 129, the 71 left over are decoded by reader() before its first recv.
  c->leftover_ = raw.substr(head);
  // From here the connection's destructor closes the socket, also when starting the reader fails
  // below.
  c->socket_ = sock.release();
  connection* p = c.get();
  if (!start_reader) {
    c->reader_ = std::thread([p] { p->reader(); });
  } else if (!start_reader([p] { p->reader(); }, [p] { p->abort(); })) {
    // No reader ever ran: nothing to wait for.
    p->reader_exited_ = true;
    // With both flags set, the destructor sends no close frame and its waits end at once.
    p->closed_ = true;
    return fail("no thread for the connection's reader");
  }
  return c;
}

// Goes from polite to forced: close frame, up to one second for an answer, shutdown to wake a
// blocked recv, up to two seconds more, then closesocket. The final wait has no limit, because the
// reader uses this object until it exits. It must not run on the reader's own thread, which cannot
// wait for itself.
connection::~connection() {
  SOCKET s = static_cast<SOCKET>(socket_);
  // The exchange lets only one side send a close frame, since the reader may be answering the
  // browser's at this moment.
  if (!closed_ && !close_sent_.exchange(true)) write_frame(static_cast<int>(ws_opcode::close), ws_close_payload(1000));
  std::unique_lock lock(state_mutex_);
  // The browser answers a close frame and ends the connection; give it a moment.
  state_changed_.wait_for(lock, std::chrono::milliseconds(1000), [&] { return closed_.load(); });
  lock.unlock();
  if (!socket_closed_) shutdown(s, SD_BOTH);
  lock.lock();
  bool exited = state_changed_.wait_for(lock, std::chrono::milliseconds(2000), [&] { return reader_exited_; });
  lock.unlock();
  // A recv that shutdown did not wake ends when the socket goes.
  if (!exited && !socket_closed_.exchange(true)) closesocket(s);
  if (reader_.joinable()) {
    reader_.join();
  } else {
    // A thread of the starter's: it touches nothing of this object once it says it exited.
    lock.lock();
    state_changed_.wait(lock, [&] { return reader_exited_; });
    lock.unlock();
  }
  if (!socket_closed_.exchange(true)) closesocket(s);
}

void connection::abort() {
  // Whoever sets the flag first closes the socket. A second closesocket could hit a new socket
  // that was given the same handle value.
  if (socket_closed_.exchange(true)) return;
  SOCKET s = static_cast<SOCKET>(socket_);
  shutdown(s, SD_BOTH);
  closesocket(s);
}

bool connection::closed() const { return closed_; }

std::string connection::close_reason() const {
  std::lock_guard lock(state_mutex_);
  return reason_;
}

// Each frame gets a new random mask. The lock is held for the whole send, so the reader's pongs
// and the callers' commands cannot mix within a frame.
bool connection::write_frame(int opcode, std::string_view payload) {
  std::array<std::uint8_t, 4> mask;
  random_bytes(mask.data(), mask.size());
  std::string frame = ws_encode_frame(static_cast<ws_opcode>(opcode), payload, mask);
  std::lock_guard lock(write_mutex_);
  if (socket_closed_) return false;
  return send_all(static_cast<SOCKET>(socket_), frame);
}

// closed_ is set and pending_ emptied in one locked step: a send() has either registered already
// and is failed here, or sees closed_ and fails by itself. The functions run after the lock is
// released, so they may call send().
void connection::finish(std::string reason) {
  std::map<long long, result_fn> failed;
  std::function<void(const std::string&)> on_close;
  {
    std::lock_guard lock(state_mutex_);
    if (!closed_) {
      reason_ = std::move(reason);
      closed_ = true;
    }
    failed.swap(pending_);
    on_close.swap(on_close_);
  }
  state_changed_.notify_all();
  std::string why = close_reason();
  json e = error_object("connection closed: " + why);
  for (auto& [id, fn] : failed)
    if (fn) fn(false, e);
  if (on_close) on_close(why);
}

// Keeps a single function, so a later call replaces an earlier one. Once closed, fn runs at once
// on the caller's thread.
void connection::when_closed(std::function<void(const std::string& reason)> fn) {
  std::unique_lock lock(state_mutex_);
  if (!closed_) {
    on_close_ = std::move(fn);
    return;
  }
  std::string why = reason_;
  lock.unlock();
  if (fn) fn(why);
}

// Returns the request's id, or 0 if the connection was already closed. done runs on the reader's
// thread, or on this one before send() returns if the connection is closed or the write fails.
long long connection::send(std::string_view method, json params, std::string_view session, result_fn done) {
  long long id;
  {
    std::lock_guard lock(state_mutex_);
    if (!closed_) {
      id = ++next_id_;
      // Stored before the frame is written; otherwise a quick reply could reach dispatch() first
      // and be dropped.
      if (done) pending_.emplace(id, std::move(done));
    } else {
      id = 0;
    }
  }
  if (!id) {
    if (done) done(false, error_object("connection closed: " + close_reason()));
    return 0;
  }
  std::string text = "{\"id\":" + std::to_string(id) + ",\"method\":" + json_lite::quote(method) +
                     ",\"params\":" + (params.is_null() ? std::string("{}") : params.dump());
  if (!session.empty()) text += ",\"sessionId\":" + json_lite::quote(session);
  text += '}';
  if (!write_frame(static_cast<int>(ws_opcode::text), text)) {
    result_fn fn;
    {
      std::lock_guard lock(state_mutex_);
      // finish() or dispatch() may have taken the entry meanwhile. Whoever removes it under the
      // lock calls it, so done does not run twice.
      auto it = pending_.find(id);
      if (it != pending_.end()) {
        fn = std::move(it->second);
        pending_.erase(it);
      }
    }
    // The reader notices the broken socket too; make sure it does not wait for more.
    if (!socket_closed_) shutdown(static_cast<SOCKET>(socket_), SD_BOTH);
    if (fn) fn(false, error_object("connection closed: sending failed"));
  }
  return id;
}

// A blocking send(): the reply function fills a state that this thread waits on. True means a
// reply without an error; otherwise *result, if given, holds an error object.
bool connection::call(std::string_view method, json params, std::string_view session, json* result,
                      unsigned timeout_ms) {
  struct state {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool ok = false;
    json value;
  };
  if (in_reader()) {
    // Its reply could only arrive on this very thread: waiting would hang for ever.
    if (result) *result = error_object("call() from a callback: use send()");
    return false;
  }
  // Shared, because the reader may have taken the function out of pending_ just before the timeout
  // and still run it after call() has returned.
  auto st = std::make_shared<state>();
  long long id = send(method, std::move(params), session, [st](bool ok, const json& r) {
    std::lock_guard lock(st->m);
    st->ok = ok;
    st->value = r;
    st->done = true;
    st->cv.notify_all();
  });
  std::unique_lock lock(st->m);
  if (!st->cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return st->done; })) {
    lock.unlock();
    {
      std::lock_guard state_lock(state_mutex_);
      // A reply that comes later finds no entry, and dispatch() drops it.
      pending_.erase(id);
    }
    if (result) *result = error_object("timed out: " + std::string(method));
    return false;
  }
  if (result) *result = std::move(st->value);
  return st->ok;
}

// An empty fn removes the listener. dispatch() holds listen_mutex_ while a listener runs, so a
// change made from another thread waits for that call to end.
void connection::listen(std::string_view session, event_fn fn) {
  std::lock_guard lock(listen_mutex_);
  auto it = listeners_.find(session);
  if (!fn) {
    if (it != listeners_.end()) listeners_.erase(it);
    return;
  }
  // A new object instead of an assignment to the old one, which may be the very function now
  // running.
  auto p = std::make_shared<event_fn>(std::move(fn));
  if (it != listeners_.end()) it->second = std::move(p);
  else listeners_.emplace(std::string(session), std::move(p));
}

void connection::unlisten(std::string_view session) { listen(session, {}); }

void connection::listen_unclaimed(any_event_fn fn) {
  std::lock_guard lock(listen_mutex_);
  unclaimed_ = fn ? std::make_shared<any_event_fn>(std::move(fn)) : nullptr;
}

// fn runs on the reader's thread with listen_mutex_ held, once per read that completed messages
// and once more after finish().
void connection::after_reads(std::function<void()> fn) {
  std::lock_guard lock(listen_mutex_);
  after_reads_ = fn ? std::make_shared<std::function<void()>>(std::move(fn)) : nullptr;
}

void connection::run_after_reads() {
  std::lock_guard lock(listen_mutex_);
  if (auto fn = after_reads_) (*fn)();
}

// Runs on the reader's thread. A message with an id is a reply and one with a method is an event;
// unparsable text and replies to unknown ids are dropped.
void connection::dispatch(std::string_view text) {
  bool ok = false;
  json msg = json_lite::parse(text, &ok);
  if (!ok || !msg.is_object()) return;
  if (msg.has("id")) {
    long long id = msg["id"].integer();
    // Taken out under the lock but called after it is released, so the function may call send().
    result_fn fn;
    {
      std::lock_guard lock(state_mutex_);
      auto it = pending_.find(id);
      if (it == pending_.end()) return;
      fn = std::move(it->second);
      pending_.erase(it);
    }
    if (msg.has("error")) fn(false, msg["error"]);
    else fn(true, msg["result"]);
    return;
  }
  const std::string& method = msg["method"].str();
  if (method.empty()) return;
  const std::string& session = msg["sessionId"].str();
  std::lock_guard lock(listen_mutex_);
  auto it = listeners_.find(session);
  if (it != listeners_.end()) {
    auto fn = it->second;  // a listener may replace itself
    (*fn)(method, msg["params"]);
  } else if (unclaimed_) {
    auto fn = unclaimed_;
    (*fn)(session, method, msg["params"]);
  }
}

// Each round decodes a chunk, handles its messages in order and then blocks in recv. Every way out
// of the loop sets reason first, which finish() hands on to those still waiting.
void connection::reader() {
  reader_id_ = std::this_thread::get_id();
  SOCKET s = static_cast<SOCKET>(socket_);
  ws_decoder decoder;
  std::vector<ws_message> messages;
  std::vector<char> buf(1 << 20);
  std::string reason;
  std::string_view chunk = leftover_;
  for (;;) {
    if (!chunk.empty() && !decoder.feed(chunk, messages)) {
      reason = "protocol error: " + decoder.error();
      break;
    }
    bool ended = false;
    for (auto& m : messages) {
      switch (m.kind) {
        case ws_opcode::text:
        case ws_opcode::binary: dispatch(m.payload); break;
        case ws_opcode::ping: write_frame(static_cast<int>(ws_opcode::pong), m.payload); break;
        case ws_opcode::close:
          // 1005 only says that no code came and may not be sent in a frame, so it is answered
          // with 1000; a 1001 goes back as 1001.
          if (!close_sent_.exchange(true))
            write_frame(static_cast<int>(ws_opcode::close), ws_close_payload(m.close_code == 1005 ? 1000 : m.close_code));
          reason = "the browser closed the WebSocket (" + std::to_string(m.close_code) + ")";
          ended = true;
          break;
        default: break;
      }
      if (ended) break;
    }
    // Noted before clear(), so a read that brought only part of a frame does not run the
    // after-reads function.
    bool dispatched = !messages.empty();
    messages.clear();
    if (dispatched) run_after_reads();
    if (ended) break;
    int n = recv(s, buf.data(), static_cast<int>(buf.size()), 0);
    if (n == 0) {
      reason = "the browser ended the connection";
      break;
    }
    if (n < 0) {
      reason = wsa_error("recv");
      break;
    }
    // This view points into buf, so feed() must be done with it before the next recv overwrites
    // the bytes.
    chunk = std::string_view(buf.data(), static_cast<std::size_t>(n));
  }
  leftover_.clear();
  finish(reason);
  run_after_reads();
  // Notified under the lock: once a waiter sees reader_exited_, this thread is done with
  // the object (the destructor may free it then).
  std::lock_guard lock(state_mutex_);
  reader_exited_ = true;
  state_changed_.notify_all();
}

}  // namespace vorlix::cdp
