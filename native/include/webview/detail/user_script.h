// A document-start script as the engine remembers it: the code, and what the backend
// assigned to it (its id), kept in an impl the backend frees through the stored deleter.
#pragma once
#include <memory>
#include <string>
#include <utility>

namespace webview::detail {

class user_script {
 public:
  // The id WebView2 assigned (empty when none arrived) and the code in UTF-16.
  struct impl {
    std::wstring id;
    std::wstring code;
    std::shared_ptr<void> pending;  // the backend's record of an id still on its way
  };
  using impl_deleter = void (*)(impl*);
  using impl_ptr = std::unique_ptr<impl, impl_deleter>;

  user_script(std::string code, impl_ptr p) : code_(std::move(code)), impl_(std::move(p)) {}

  const std::string& get_code() const { return code_; }
  impl& get_impl() { return *impl_; }
  const impl& get_impl() const { return *impl_; }

  static impl_ptr make_impl(std::wstring id, std::wstring code) {
    return impl_ptr(new impl{std::move(id), std::move(code), nullptr}, [](impl* p) { delete p; });
  }

 private:
  std::string code_;
  impl_ptr impl_;
};

}  // namespace webview::detail
