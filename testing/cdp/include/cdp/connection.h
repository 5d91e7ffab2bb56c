// A DevTools-protocol client over one WebSocket (Win32; Winsock). One reader thread per
// connection reads with a blocking recv (Wine's select() costs about 2 ms a call) and runs
// every reply callback and event listener, in arrival order.
#pragma once

#include "json_lite.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace vorlix::cdp {

using json = vorlix::standin::json::value;

class connection {
 public:
  // endpoint: "host:port" (the browser's WebSocket URL is read from http://host:port/json/version)
  // or a "ws://host:port/devtools/..." URL. nullptr, and *error set, on failure.
  static std::unique_ptr<connection> open(const std::string& endpoint, std::string* error = nullptr);
  ~connection();  // closes the socket and joins the reader thread; pending callbacks get ok=false
  connection(const connection&) = delete;
  connection& operator=(const connection&) = delete;

  // Result of a command: ok and its "result", or !ok and its "error" object (or a closed-connection
  // error). Runs on the reader thread: keep it short, post real work elsewhere.
  using result_fn = std::function<void(bool ok, const json& result_or_error)>;
  // Any thread. session: "" for the browser target, else a sessionId from Target.attachToTarget
  // (flatten: true). Returns the command id, 0 when the connection is closed (done then runs at once
  // with ok=false).
  long long send(std::string_view method, json params, std::string_view session = {}, result_fn done = {});
  // Blocking form for set-up code and tests; never call it from a callback (the reader thread).
  // *result gets the "result", or the "error" object when false.
  bool call(std::string_view method, json params, std::string_view session, json* result,
            unsigned timeout_ms = 10000);

  // Events of one session ("" = browser-level events), on the reader thread, in arrival order.
  using event_fn = std::function<void(const std::string& method, const json& params)>;
  void listen(std::string_view session, event_fn fn);  // replaces an earlier listener
  void unlisten(std::string_view session);              // after it returns, fn is never called again
  bool closed() const;

  // Why the connection closed ("" while it is open).
  std::string close_reason() const;
  // Listener for messages with a "sessionId" that has no listener of its own (e.g. a target
  // attached automatically); empty fn removes it. Same rules as listen().
  using any_event_fn = std::function<void(const std::string& session, const std::string& method, const json& params)>;
  void listen_unclaimed(any_event_fn fn);
  // Runs once with close_reason() when the connection closes (on the reader thread, after the
  // pending callbacks), or at once on this thread when it already has. Replaces an earlier one.
  void when_closed(std::function<void(const std::string& reason)> fn);

 private:
  connection();
  void reader();
  void dispatch(std::string_view text);
  bool write_frame(int opcode, std::string_view payload);
  void finish(std::string reason);

  std::uintptr_t socket_;
  std::thread reader_;
  std::mutex write_mutex_;

  mutable std::mutex state_mutex_;  // pending_, next_id_, reason_
  std::map<long long, result_fn> pending_;
  long long next_id_ = 0;
  std::string reason_;
  std::atomic<bool> closed_{false};
  std::atomic<bool> close_sent_{false};

  // Held by the reader thread while it runs a listener, so unlisten() from another thread
  // waits for a running listener; recursive so listeners may listen/unlisten themselves.
  std::recursive_mutex listen_mutex_;
  std::map<std::string, std::shared_ptr<event_fn>, std::less<>> listeners_;
  std::shared_ptr<any_event_fn> unclaimed_;
  std::function<void(const std::string&)> on_close_;  // under state_mutex_

  std::condition_variable state_changed_;  // closed_ or reader_exited_ became true
  bool reader_exited_ = false;
  std::string leftover_;  // bytes read with the handshake's response that belong to frames
};

}  // namespace vorlix::cdp
