// Whether a page's call may reach the backend under the rules the backend declared.
#pragma once
#include <string>
#include <string_view>

#include "bridge/policy/policy_book.h"

namespace vorlix::bridge {

// What a refused call's promise is rejected with (a JSON string).
inline constexpr std::string_view refused_call_reply = "\"vorlix: calls from this page are not allowed\"";

// The method a call payload names ({"method": ..., "params": ...}); "" when none.
std::string method_of(std::string_view payload);

// `source_url`: the URL of the document that posted the call, as the web view reports
// it (never anything the page says); empty when unknown, which no rule matches. Always
// true where no rules apply to the window.
bool call_allowed(const policy::policy_book& book, std::string_view window, std::string_view source_url,
                  std::string_view payload);

}  // namespace vorlix::bridge
