// One AUTH request, shared by the handlers that may finish it on different threads.
// Exactly one answer is sent, by whichever path gets there first.
#pragma once
#include <atomic>
#include <string>
#include <utility>

#include "platform/debug_assert.h"

namespace vorlix::services::taskbar {

class verification_request {
 public:
  explicit verification_request(std::string id) : id_(std::move(id)) {}

  void add_ref() {
    const long before = refs_.fetch_add(1, std::memory_order_relaxed);
    VORLIX_ASSERT(before > 0);  // from 0 the request is already freed
  }
  // Frees the request with its last reference.
  void release() {
    const long before = refs_.fetch_sub(1, std::memory_order_acq_rel);
    VORLIX_ASSERT(before > 0);  // one release too many
    if (before == 1) delete this;
  }

  // True for the one caller that may answer.
  bool claim_answer() {
    bool expected = false;
    return answered_.compare_exchange_strong(expected, true);
  }

  const std::string& id() const { return id_; }

 private:
  ~verification_request() = default;
  std::atomic<long> refs_{1};
  std::atomic<bool> answered_{false};
  std::string id_;
};

}  // namespace vorlix::services::taskbar
