// The audio tap: at most one worker thread capturing and sending chunks. start() and
// stop() are called from one thread (the wire reader) and block it until the previous
// worker has ended; the running flag is all the two threads share.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "services/audio_tap/capture_source.h"

namespace vorlix::services::audio_tap {

struct tap_request {
  std::string id, scope;
  bool exclude_self = false;  // carried, no effect: loopback takes the whole mix
  int interval_ms = 80;
};

// What the worker needs from the outside world; tests pass fakes.
struct tap_services {
  std::function<std::unique_ptr<capture_source>()> make_source;  // on the worker thread
  std::function<void(std::string_view line)> send_line;
  std::function<void(std::string_view id, std::string_view json)> send_got;
  std::function<std::uint64_t()> now_ms;
  std::function<void(int ms)> sleep_ms;
};

class tap_controller {
 public:
  explicit tap_controller(tap_services services);
  ~tap_controller();
  tap_controller(const tap_controller&) = delete;
  tap_controller& operator=(const tap_controller&) = delete;

  // An unknown scope answers at once and leaves a running tap alone; otherwise the
  // running tap ends first, then a new worker starts and answers.
  void start(const tap_request& request);
  // Ends the running tap, if any. Answers nothing.
  void stop();
  bool running() const { return running_.load(); }

 private:
  void end_worker();
  void run(tap_request request);

  tap_services services_;
  std::atomic<bool> running_{false};
  std::thread worker_;
};

}  // namespace vorlix::services::audio_tap
