// The origin a page call reports: scheme and authority of the page's URL.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::bridge {

// "null" without "://"; "file://" for every file URL; default ports (80 for http, 443
// for https, and 0) removed; an IPv6 literal's colons are not taken for a port; user
// information (up to the last "@" of the authority) dropped; the host keeps its case.
std::string origin_of(std::string_view url);

}  // namespace vorlix::bridge
