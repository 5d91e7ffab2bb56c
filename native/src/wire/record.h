// A recognised wire command: one record of any command type, owned. The concrete type is
// known only to the row that parses it, to its handler and to tests; everything between
// (reader, dispatcher, UI queue) moves it as an opaque box.
#pragma once
#include <memory>
#include <type_traits>
#include <utility>

namespace vorlix::wire {

// One address per record type, without RTTI.
template <class T>
inline constexpr char record_key_tag = 0;
using record_key = const void*;
template <class T>
constexpr record_key key_of() {
  return &record_key_tag<T>;
}

struct record {
  virtual ~record() = default;
  virtual record_key key() const = 0;
  virtual bool equals(const record& other) const = 0;
};

template <class T>
struct boxed final : record {
  explicit boxed(T v) : value(std::move(v)) {}
  record_key key() const override { return key_of<T>(); }
  bool equals(const record& other) const override {
    return other.key() == key() && static_cast<const boxed&>(other).value == value;
  }
  T value;
};

class command {
 public:
  command() = default;
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, command>>>
  command(T&& value)  // NOLINT: a record converts to a command implicitly
      : box_(std::make_unique<boxed<std::decay_t<T>>>(std::forward<T>(value))) {}

  explicit operator bool() const { return box_ != nullptr; }
  record_key key() const { return box_ ? box_->key() : nullptr; }

  template <class T>
  T* get() {
    return key() == key_of<T>() ? &static_cast<boxed<T>&>(*box_).value : nullptr;
  }
  template <class T>
  const T* get() const {
    return key() == key_of<T>() ? &static_cast<const boxed<T>&>(*box_).value : nullptr;
  }
  template <class T>
  bool holds() const {
    return key() == key_of<T>();
  }

  record* box() { return box_.get(); }
  std::unique_ptr<record> release() { return std::move(box_); }

  bool operator==(const command& other) const {
    if (!box_ || !other.box_) return !box_ && !other.box_;
    return box_->equals(*other.box_);
  }

 private:
  std::unique_ptr<record> box_;
};

}  // namespace vorlix::wire
