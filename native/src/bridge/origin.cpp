#include "bridge/origin.h"

namespace vorlix::bridge {

std::string origin_of(std::string_view url) {
  std::size_t sep = url.find("://");
  if (sep == std::string_view::npos) return "null";
  std::string scheme(url.substr(0, sep));
  for (char& c : scheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (scheme == "file") return "file://";
  std::string_view rest = url.substr(sep + 3);
  // A backslash ends the authority as a slash does: browsers read it so in web URLs, and
  // an "@" after it must not pass for the end of user information.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  // User information is no part of an origin: "https://trusted.example@evil.example" is evil.example's.
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.empty()) return scheme + "://";
  std::size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    if (port == "0" || (port == "80" && scheme == "http") || (port == "443" && scheme == "https"))
      authority = authority.substr(0, colon);
  }
  return scheme + "://" + std::string(authority);
}

}  // namespace vorlix::bridge
