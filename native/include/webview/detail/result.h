// Either a value or an error_info. Reading the value of an error throws bad_access.
// [[nodiscard]]: an ignored result is an error nobody sees.
#pragma once
#include <exception>
#include <optional>
#include <utility>

#include "platform/debug_log.h"
#include "webview/errors.h"

namespace webview::detail {

// Carries an operation's outcome as a value or an error, so failures travel by return until a
// caller picks ensure_ok(), which rethrows the stored error as webview::exception, or value(),
// whose bad_access drops the code and message.
class bad_access : public std::exception {
 public:
  const char* what() const noexcept override { return "bad access"; }
};

template <typename T>
class [[nodiscard]] basic_result {
 public:
  // Default construction is a success holding T{}: a result<void*> made this way is ok() with a
  // null pointer.
  basic_result() : value_(T{}) {}
  basic_result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  // Leaves value_ empty, so the code must not be error_code::ok: ok() would be true while value()
  // throws.
  basic_result(error_info error) : error_(std::move(error)) {}  // NOLINT

  bool ok() const { return error_.ok(); }
  bool has_value() const { return value_.has_value(); }
  bool has_error() const { return !error_.ok(); }

  const T& value() const {
    if (!value_) throw bad_access{};
    return *value_;
  }
  const error_info& error() const { return error_; }

  void ensure_ok() const {
    if (has_error()) throw exception{error_};
  }

 private:
  std::optional<T> value_;
  error_info error_;
};

template <>
class [[nodiscard]] basic_result<void> {
 public:
  basic_result() = default;
  basic_result(error_info error) : error_(std::move(error)) {}  // NOLINT

  bool ok() const { return error_.ok(); }
  bool has_error() const { return !error_.ok(); }
  const error_info& error() const { return error_; }

  void ensure_ok() const {
    if (has_error()) throw exception{error_};
  }

 private:
  error_info error_;
};

template <typename T>
using result = basic_result<T>;
using noresult = basic_result<void>;

// The one way to let a result go when its failure has no answer of its own: the failure
// becomes a debug line naming the call (VORLIX_LAUNCHER_DEBUG), never silence. True when
// the call succeeded.
template <typename T>
bool checked(const basic_result<T>& r, const char* call) {
  if (r.ok()) return true;
  vorlix::platform::debug_line("launcher: %s failed (%d %s)\n", call, r.error().code_value(),
                               r.error().message().c_str());
  return false;
}

inline error_info make_error(error_code code, std::string message = {}) {
  return error_info{code, std::move(message)};
}

}  // namespace webview::detail
