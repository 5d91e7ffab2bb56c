// Engine results and the one exception type. Engine operations report errors as values;
// only construction throws.
#pragma once
#include <exception>
#include <string>
#include <utility>

namespace webview {

enum class error_code : int {
  duplicate = 1,           // a binding of that name exists
  ok = 0,
  unspecified = -1,
  invalid_argument = -2,   // null engine, unknown handle kind
  invalid_state = -3,      // a window or WebView2 object is missing
  canceled = -4,           // quit while start-up was waiting
  missing_dependency = -5  // no WebView2 runtime
};

class error_info {
 public:
  error_info() = default;
  error_info(error_code code, std::string message) : code_(code), message_(std::move(message)) {}

  error_code code() const { return code_; }
  int code_value() const { return static_cast<int>(code_); }
  const std::string& message() const { return message_; }
  bool ok() const { return code_ == error_code::ok; }

 private:
  error_code code_ = error_code::ok;
  std::string message_;
};

class exception : public std::exception {
 public:
  exception(error_code code, std::string message, std::exception_ptr cause = nullptr)
      : error_(code, std::move(message)), cause_(std::move(cause)) {}
  explicit exception(error_info error) : error_(std::move(error)) {}

  const error_info& error() const { return error_; }
  int code() const { return error_.code_value(); }
  std::exception_ptr cause() const { return cause_; }
  const char* what() const noexcept override { return error_.message().c_str(); }

 private:
  error_info error_;
  std::exception_ptr cause_;
};

}  // namespace webview
