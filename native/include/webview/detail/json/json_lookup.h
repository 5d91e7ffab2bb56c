// Field access on page messages: a one-pass scanner that finds one value at the
// top level of a JSON object or array and hands back its raw text, plus the
// unquote that turns a found string into its plain value.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace webview::detail {

namespace json_detail {

// key == nullptr selects by element index. The scanner only follows depth 1;
// anything deeper is skipped over, so a nested key of the same name is not seen.
inline std::optional<std::string_view> lookup(std::string_view text, const std::string_view* key,
                                              int index) {
  if (!key && index < 0) return std::nullopt;
  enum class state { value, literal, string, escape, utf8 };
  state st = state::value;
  int depth = 0;
  int continuation = 0;  // bytes still owed by a UTF-8 sequence

  // Role of the value that is scanned at depth 1.
  bool expect_key = true;   // key mode: next depth-1 value is a key
  bool take_next = false;   // key mode: the key matched, the next value is the result
  bool in_result = false;   // the current depth-1 value is the result
  bool in_candidate = false;  // the current depth-1 value is a candidate key
  std::size_t start = 0;    // where the current depth-1 value began
  int count = 0;            // index mode: depth-1 values seen

  auto begin_value = [&](std::size_t at) {
    if (depth != 1) return;
    start = at;
    if (!key) {
      in_result = count++ == index;
    } else if (expect_key) {
      in_candidate = true;
    } else {
      in_result = take_next;
    }
  };
  // Called when a depth-1 value ends at `end` (one past its last byte). Returns true
  // when it was the result.
  auto end_value = [&](std::size_t end, bool can_be_key) {
    if (depth != 1) return false;
    if (in_result) return true;
    if (!key) return false;
    if (expect_key) {
      std::string_view raw = text.substr(start, end - start);
      if (can_be_key && raw.size() >= 2 && raw.front() == '"') raw = raw.substr(1, raw.size() - 2);
      take_next = in_candidate && can_be_key && raw == *key;
      in_candidate = false;
      expect_key = false;
    } else {
      take_next = false;
      expect_key = true;
    }
    return false;
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    switch (st) {
      case state::literal:
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ']' || c == '}' ||
            c == ':') {
          st = state::value;
          if (end_value(i, false)) return text.substr(start, i - start);
          break;  // fall out to read the terminator again in the value state
        }
        if (c < 32 || c > 126) return std::nullopt;
        continue;
      case state::string:
        // DEL (127) is a whole character, which JSON.stringify leaves raw; 128-191 only
        // ever continue a UTF-8 sequence.
        if (c < 32 || (c >= 128 && c <= 191)) return std::nullopt;
        if (c == '"') {
          st = state::value;
          if (end_value(i + 1, true)) return text.substr(start, i + 1 - start);
        } else if (c == '\\') {
          st = state::escape;
        } else if (c >= 192 && c <= 223) {
          continuation = 1, st = state::utf8;
        } else if (c >= 224 && c <= 239) {
          continuation = 2, st = state::utf8;
        } else if (c >= 240 && c <= 246) {
          continuation = 3, st = state::utf8;
        }
        continue;
      case state::escape:
        switch (c) {
          case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': case 'u':
            st = state::string;
            continue;
          default:
            return std::nullopt;
        }
      case state::utf8:
        if (c < 128 || c > 191) return std::nullopt;
        if (--continuation == 0) st = state::string;
        continue;
      case state::value:
        break;
    }

    // Value state.
    switch (c) {
      case ' ': case '\t': case '\n': case '\r': case ',': case ':':
        break;
      case '"':
        begin_value(i);
        st = state::string;
        break;
      case '{': case '[':
        begin_value(i);
        ++depth;
        break;
      case '}': case ']':
        --depth;
        if (end_value(i + 1, true)) return text.substr(start, i + 1 - start);
        break;
      default:
        if (c == 't' || c == 'f' || c == 'n' || c == '-' || (c >= '0' && c <= '9')) {
          begin_value(i);
          st = state::literal;
        } else {
          return std::nullopt;
        }
    }
  }
  return std::nullopt;
}

}  // namespace json_detail

// Raw text of the first top-level member named `key` (quotes and brackets included).
inline std::optional<std::string_view> json_lookup(std::string_view text, std::string_view key) {
  return json_detail::lookup(text, &key, 0);
}

// Raw text of the top-level element at `index` (counting from 0).
inline std::optional<std::string_view> json_lookup(std::string_view text, int index) {
  return json_detail::lookup(text, nullptr, index);
}

namespace json_detail {
inline std::string unquote(std::optional<std::string_view> found) {
  if (!found) return {};
  std::string_view v = *found;
  if (v.empty() || v.front() != '"') return std::string(v);
  if (v.size() < 2 || v.back() != '"') return {};
  v = v.substr(1, v.size() - 2);
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\') {
      out.push_back(v[i]);
      continue;
    }
    if (++i == v.size()) return {};
    switch (v[i]) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      default: return {};  // \u and anything else: not decoded, so not trusted
    }
  }
  return out;
}
}  // namespace json_detail

// The member's value as a plain string: strings decoded, other values as raw text,
// empty when absent or not decodable.
inline std::string json_unquote(std::string_view text, std::string_view key) {
  return json_detail::unquote(json_lookup(text, key));
}

inline std::string json_unquote(std::string_view text, int index) {
  return json_detail::unquote(json_lookup(text, index));
}

}  // namespace webview::detail
