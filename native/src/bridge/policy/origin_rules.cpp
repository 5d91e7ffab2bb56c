#include "bridge/policy/origin_rules.h"

#include <optional>

#include "bridge/origin.h"

namespace vorlix::bridge::policy {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0;;) {
    const std::size_t next = s.find(sep, at);
    out.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return out;
    at = next + 1;
  }
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < s.size();) {
    at = s.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = s.find_first_of(" \t", at);
    out.push_back(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? s.size() : end;
  }
  return out;
}

// A page's origin cut into scheme, host and port, all lower case; nothing for "null"
// and other origins without a host.
struct origin_parts {
  std::string scheme, host, port;
};
std::optional<origin_parts> parts_of_origin(std::string_view origin) {
  const std::size_t sep = origin.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  origin_parts p;
  p.scheme = lower(origin.substr(0, sep));
  std::string_view authority = origin.substr(sep + 3);
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    p.port = std::string(authority.substr(colon + 1));
    authority = authority.substr(0, colon);
  }
  p.host = lower(authority);
  if (p.host.empty()) return std::nullopt;
  return p;
}

bool plain_scheme(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
  return true;
}

bool plain_port(std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; }

}  // namespace

origin_rules origin_rules::parse(std::string_view text, std::vector<std::string>* problems) {
  origin_rules out;
  auto problem = [&](std::string_view rule_text, const char* why) {
    if (problems) problems->push_back(std::string(why) + ": " + std::string(rule_text));
  };
  for (std::string_view rule_text : split(text, ';')) {
    rule_text = trim(rule_text);
    if (rule_text.empty()) continue;
    const std::vector<std::string_view> w = words(rule_text);
    rule r;
    std::string_view pattern = w[0];
    if (lower(pattern) == "file://") {
      r.any_file = true;
    } else {
      const std::size_t sep = pattern.find("://");
      if (sep == std::string_view::npos) {
        problem(rule_text, "no scheme");
        continue;
      }
      std::string_view authority = pattern.substr(sep + 3);
      if (!authority.empty() && authority.back() == '/') authority.remove_suffix(1);  // "https://a.example/"
      if (authority.find_first_of("/?#\\@") != std::string_view::npos) {
        problem(rule_text, "a pattern is an origin: no path, query or user information");
        continue;
      }
      if (authority.starts_with("*.")) {
        r.subdomains = true;
        authority.remove_prefix(2);
      }
      if (authority.find('*') != std::string_view::npos) {
        problem(rule_text, "only a leading \"*.\" may stand for subdomains");
        continue;
      }
      // The pattern goes through the same normalisation as a page's URL (default ports).
      std::optional<origin_parts> p =
          parts_of_origin(origin_of(std::string(pattern.substr(0, sep)) + "://" + std::string(authority)));
      if (!p || !plain_scheme(p->scheme) || p->scheme == "file" || !plain_port(p->port)) {
        problem(rule_text, "not an origin");
        continue;
      }
      r.scheme = p->scheme;
      r.host = p->host;
      r.port = p->port;
    }
    bool ok = true;
    for (std::size_t i = 1; i < w.size() && ok; ++i) {
      const std::string cap = lower(w[i]);
      if (cap == "calls") {
        r.calls = r.all_methods = true;
      } else if (cap.starts_with("calls:")) {
        r.calls = true;
        for (std::string_view prefix : split(std::string_view(w[i]).substr(6), ','))
          if (!prefix.empty()) r.prefixes.emplace_back(prefix);
        if (r.prefixes.empty()) ok = false;
      } else if (cap == "navigate") {
        r.navigate = true;
      } else if (cap == "popups") {
        r.popups = true;
      } else if (cap == "shares") {
        r.shares = true;
      } else {
        ok = false;
      }
    }
    if (!ok) {
      problem(rule_text, "unknown capability");
      continue;
    }
    out.rules_.push_back(std::move(r));
  }
  return out;
}

std::vector<const origin_rules::rule*> origin_rules::matching(std::string_view url) const {
  std::vector<const rule*> found;
  const std::string origin = origin_of(url);
  if (origin == "file://") {
    for (const rule& r : rules_)
      if (r.any_file) found.push_back(&r);
    return found;
  }
  std::optional<origin_parts> p = parts_of_origin(origin);
  if (!p) return found;
  for (const rule& r : rules_) {
    if (r.any_file || r.scheme != p->scheme || r.port != p->port) continue;
    const bool host_matches = r.subdomains ? p->host.size() > r.host.size() + 1 && p->host.ends_with(r.host) &&
                                                 p->host[p->host.size() - r.host.size() - 1] == '.'
                                           : p->host == r.host;
    if (host_matches) found.push_back(&r);
  }
  return found;
}

std::vector<origin_rules::call_pattern> origin_rules::call_patterns() const {
  std::vector<call_pattern> out;
  for (const rule& r : rules_)
    if (r.calls) out.push_back({r.any_file, r.scheme, r.host, r.port, r.subdomains});
  return out;
}

bool origin_rules::allows(std::string_view url, capability what) const {
  for (const rule* r : matching(url)) {
    switch (what) {
      case capability::calls: if (r->calls) return true; break;
      case capability::navigate: if (r->navigate) return true; break;
      case capability::popups: if (r->popups) return true; break;
      case capability::shares: if (r->shares) return true; break;
    }
  }
  return false;
}

bool origin_rules::allows_call(std::string_view url, std::string_view method) const {
  for (const rule* r : matching(url)) {
    if (r->all_methods) return true;
    for (const std::string& prefix : r->prefixes)
      if (method.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace vorlix::bridge::policy
