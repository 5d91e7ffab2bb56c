/*
 * Translates file URLs between drive-letter and Linux spelling by swapping the prefix, using the
 * drive table the caller passes in. Both directions check the URL's shape, pick a drive root and
 * join the remainder to the new prefix; a URL that does not fit comes back unchanged. Roots are
 * percent-encoded before they are joined or compared, while the rest of the URL is carried over
 * without being encoded again.
 */
#include "browser_url.h"

#include <cctype>

namespace vorlix::standin::real {

namespace {

bool starts_with_nocase(const std::string& s, const char* prefix) {
  // Only s is lowered, so prefix must be given in lower case.
  for (std::size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Percent-encodes what a Linux folder name may hold but a URL path may not.
std::string encode_path(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == '!' || c == '$' ||
        c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=' ||
        c == ':' || c == '@') {
      out += static_cast<char>(c);
    } else {
      // Works byte by byte: a space (0x20) becomes %20, and each byte of a UTF-8 character gets
      // its own escape.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

const drive_root* find_drive(char letter, const std::vector<drive_root>& drives) {
  char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& d : drives)
    if (d.letter == up) return &d;
  return nullptr;
}

}  // namespace

std::string to_browser_url(const std::string& url, const std::vector<drive_root>& drives) {
  // file:///C:/rest or file:///C|/rest (an old spelling browsers still accept).
  if (!starts_with_nocase(url, "file:///") || url.size() < 10) return url;
  char letter = url[8];
  if (!std::isalpha(static_cast<unsigned char>(letter)) || (url[9] != ':' && url[9] != '|')) return url;
  if (url.size() > 10 && url[10] != '/' && url[10] != '\\') return url;
  const drive_root* d = find_drive(letter, drives);
  if (!d) return url;
  // The letter is at 8, the colon at 9 and the slash at 10. That slash is dropped because the root
  // already ends in one.
  std::string rest = url.size() > 11 ? url.substr(11) : std::string();
  for (auto& c : rest)
    if (c == '\\') c = '/';
  return "file://" + encode_path(d->root) + rest;
}

std::string from_browser_url(const std::string& url, const std::vector<drive_root>& drives) {
  if (!starts_with_nocase(url, "file:///")) return url;
  std::string path = url.substr(7);  // keeps the leading '/'
  const drive_root* best = nullptr;
  std::string best_root;
  for (const auto& d : drives) {
    std::string root = encode_path(d.root);
    // The closing slash keeps a root /tmp from matching /tmpfoo. The second test below still lets
    // the bare path /tmp match the root /tmp/.
    if (root.empty() || root.back() != '/') root += '/';
    bool inside = path.compare(0, root.size(), root) == 0 ||
                  (path.size() + 1 == root.size() && root.compare(0, path.size(), path) == 0);
    if (inside && (!best || root.size() > best_root.size())) {
      best = &d;
      best_root = root;
    }
  }
  if (!best) return url;
  std::string rest = path.size() > best_root.size() ? path.substr(best_root.size()) : std::string();
  return std::string("file:///") + best->letter + ":/" + rest;
}

}  // namespace vorlix::standin::real
