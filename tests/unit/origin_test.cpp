// Origins reported with page calls.
#include <gtest/gtest.h>

#include "bridge/origin.h"

namespace vorlix::bridge {
namespace {

TEST(Origin, SchemeAndAuthorityWithDefaultPortsRemoved) {
  struct row {
    const char* url;
    const char* origin;
  };
  // A port is dropped when it is the default of its own scheme, so 80 goes from http but 443 stays
  // on it; port 0 goes too. The scheme is lowercased while the host keeps its case, and user info
  // stays. Colons inside an IPv6 bracket are not taken for a port separator.
  const row rows[] = {
      {"http://example.com:80/a", "http://example.com"},
      {"https://example.com:443/a?b#c", "https://example.com"},
      {"http://example.com:443/", "http://example.com:443"},
      {"https://example.com:8443", "https://example.com:8443"},
      {"ws://h:0/x", "ws://h"},
      {"HTTPS://Example.COM/Path", "https://Example.COM"},
      {"file:///C:/a/b.html", "file://"},
      {"FILE://server/share", "file://"},
      {"about:blank", "null"},
      {"", "null"},
      {"http:///path", "http://"},
      {"http://[::1]/", "http://[::1]"},
      {"http://[::1]:80/", "http://[::1]"},
      {"http://[fe80::1]:8080?q", "http://[fe80::1]:8080"},
      {"https://user@host:443#frag", "https://user@host"},
  };
  for (const auto& r : rows) EXPECT_EQ(origin_of(r.url), r.origin) << r.url;
}

}  // namespace
}  // namespace vorlix::bridge
