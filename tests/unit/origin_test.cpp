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
  };
  for (const auto& r : rows) EXPECT_EQ(origin_of(r.url), r.origin) << r.url;
}

// A page's URL may carry user information or an "@" elsewhere to look like another
// site: the origin names only the host the page really came from.
TEST(Origin, HostileFormsNameTheRealHost) {
  struct row {
    const char* url;
    const char* origin;
  };
  const row rows[] = {
      {"https://trusted.example@evil.example/", "https://evil.example"},
      {"https://user@host:443#frag", "https://host"},
      {"https://a:b@evil.example:443/", "https://evil.example"},
      {"https://trusted.example:443@evil.example:8443/", "https://evil.example:8443"},
      {"https://x@trusted.example@evil.example/", "https://evil.example"},
      {"https://trusted.example%40x@evil.example/", "https://evil.example"},
      {"https://user@/", "https://"},
      {"http://u:p@[::1]:80/", "http://[::1]"},
      {"http://u@[fe80::1]:8080/x", "http://[fe80::1]:8080"},
      // An "@" after the authority is path, query or fragment.
      {"https://evil.example/@trusted.example", "https://evil.example"},
      {"https://evil.example?@trusted.example", "https://evil.example"},
      {"https://evil.example#@trusted.example", "https://evil.example"},
      // Browsers take a backslash for a slash in web URLs: what follows is path.
      {"https://evil.example\\@trusted.example/", "https://evil.example"},
      {"https://evil.example\\trusted.example", "https://evil.example"},
      {"HTTPS://User@Evil.Example:443/", "https://Evil.Example"},
      {"file://trusted.example@server/share", "file://"},
  };
  for (const auto& r : rows) EXPECT_EQ(origin_of(r.url), r.origin) << r.url;
}

}  // namespace
}  // namespace vorlix::bridge
