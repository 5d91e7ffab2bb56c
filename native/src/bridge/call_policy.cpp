#include "bridge/call_policy.h"

#include "webview/detail/json/json_lookup.h"

namespace vorlix::bridge {

std::string method_of(std::string_view payload) { return webview::detail::json_unquote(payload, "method"); }

bool call_allowed(const policy::policy_book& book, std::string_view window, std::string_view source_url,
                  std::string_view payload) {
  if (!book.declared(window)) return true;
  return book.allows_call(window, source_url, method_of(payload));
}

}  // namespace vorlix::bridge
