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
  // Starts the reader: run is its body, interrupt (any thread; never blocks) makes a running
  // body return soon. False when no thread could be made.
  using reader_starter = std::function<bool(std::function<void()> run, std::function<void()> interrupt)>;

  // endpoint: "host:port" (the browser's WebSocket URL is read from http://host:port/json/version)
  // or a "ws://host:port/devtools/..." URL. nullptr, and *error set, on failure. The reader
  // runs on a std::thread unless start_reader is given (a DLL that must stop it at its unload).
  static std::unique_ptr<connection> open(const std::string& endpoint, std::string* error = nullptr,
                                          reader_starter start_reader = {});
  ~connection();  // closes the socket and waits for the reader to end; pending callbacks get ok=false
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
  // Runs on the reader thread each time the messages of one read have all been dispatched,
  // and once after the close has failed the pending callbacks; empty fn removes it.
  void after_reads(std::function<void()> fn);
  // Whether the calling thread is this connection's reader (inside a callback or listener).
  bool in_reader() const { return std::this_thread::get_id() == reader_id_.load(); }
  // Ends the connection at once from any thread, waiting for nothing (an unload that cannot
  // wait): the socket goes, and the reader fails what is pending and ends.
  void abort();

 private:
  connection();
  void reader();
  void dispatch(std::string_view text);
  bool write_frame(int opcode, std::string_view payload);
  void finish(std::string reason);
  void run_after_reads();

  std::uintptr_t socket_;
  std::thread reader_;  // unless a reader_starter made the thread
  std::atomic<std::thread::id> reader_id_{};
  std::atomic<bool> socket_closed_{false};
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
  std::shared_ptr<std::function<void()>> after_reads_;
  std::function<void(const std::string&)> on_close_;  // under state_mutex_

  std::condition_variable state_changed_;  // closed_ or reader_exited_ became true
  bool reader_exited_ = false;
  std::string leftover_;  // bytes read with the handshake's response that belong to frames
};

}  // namespace vorlix::cdp
