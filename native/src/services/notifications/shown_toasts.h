// The toasts kept alive after showing (a toast released too early loses its activation
// handler): the newest `Capacity`, the oldest let go first.
#pragma once
#include <cstddef>
#include <deque>
#include <utility>

namespace vorlix::services::notifications {

template <class T, std::size_t Capacity = 32>
class shown_toasts {
 public:
  void add(T toast) {
    items_.push_back(std::move(toast));
    while (items_.size() > Capacity) items_.pop_front();
  }
  std::size_t size() const { return items_.size(); }
  const T& oldest() const { return items_.front(); }
  const T& newest() const { return items_.back(); }

 private:
  std::deque<T> items_;
};

}  // namespace vorlix::services::notifications
