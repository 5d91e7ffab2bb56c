// Which pages get what: a list of rules, each an origin pattern and the capabilities its
// pages get. Text form: rules separated by ";", each an origin pattern followed by its
// capabilities, separated by spaces:
//
//   file:// calls navigate shares; https://app.example calls:notes.,app. navigate
//
// Patterns: "file://" (every file page), an exact origin ("https://app.example",
// "http://127.0.0.1:8080"), or a scheme and a host with a leading "*." for its
// subdomains ("https://*.app.example", not app.example itself). Capabilities: "calls"
// (page calls reach the backend), "calls:" with method-name prefixes separated by ","
// (only those methods), "navigate" (may be navigated to without a question), "popups"
// (may open popups), "shares" (may read share files). Rules add up: a page gets what
// every rule matching its origin gives. Pure.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::bridge::policy {

enum class capability { calls, navigate, popups, shares };

class origin_rules {
 public:
  // Rules that do not parse are left out and described in `problems`.
  static origin_rules parse(std::string_view text, std::vector<std::string>* problems = nullptr);

  // `url`: the document's own URL, as the web view reports it. A URL with no origin of
  // its own (about:blank, data:, blob:) matches no rule.
  bool allows(std::string_view url, capability what) const;
  // Calls, and when the matching rules name prefixes only, a method that starts with one.
  bool allows_call(std::string_view url, std::string_view method) const;

  std::size_t size() const { return rules_.size(); }

  // The origins of the rules that give calls (whatever their prefixes), for the page's
  // own guard: file, scheme, host, port as origin_of leaves it, subdomains.
  struct call_pattern {
    bool any_file = false;
    std::string scheme, host, port;
    bool subdomains = false;
  };
  std::vector<call_pattern> call_patterns() const;

 private:
  struct rule {
    bool any_file = false;
    std::string scheme;       // lower case
    std::string host;         // lower case; for a "*." pattern without the "*."
    std::string port;         // as origin_of leaves it ("" for the scheme's default)
    bool subdomains = false;  // "*." pattern: hosts ending in "." + host
    bool calls = false, navigate = false, popups = false, shares = false;
    bool all_methods = false;
    std::vector<std::string> prefixes;
  };
  std::vector<const rule*> matching(std::string_view url) const;
  std::vector<rule> rules_;
};

}  // namespace vorlix::bridge::policy
