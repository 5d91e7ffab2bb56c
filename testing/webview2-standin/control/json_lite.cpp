/*
 * Reads JSON text into a tree of value objects and writes such trees back as compact text. parse
 * hands the text to parser, a recursive descent over one string view with a single position, which
 * builds the tree through the factories, push and set; dump walks it back and uses quote for
 * strings and keys. Both directions share the plain_char table to copy ordinary text in runs.
 * Lookups that miss return references to shared constants, so callers can chain them without
 * checking each step.
 */
#include "json_lite.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorlix::standin::json {

namespace {

// One static object, so the references that operator[] returns stay valid: with "a" missing,
// v["a"][3]["b"] simply walks along this null.
const value& null_value() {
  static const value v;
  return v;
}

const std::string& empty_string() {
  static const std::string s;
  return s;
}

// Picks the length by range and puts six bits in each following byte: 0x20AC is below 0x10000, so
// it becomes 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82 AC.
void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// True for a character a string holds as it is (no quote, backslash or control character).
bool plain_char(char c) {
  // Built once, on the first call. Bytes from 0x80 up count as plain, so UTF-8 sequences pass
  // through unchanged.
  static const auto table = [] {
    std::array<bool, 256> t{};
    for (int i = 0x20; i < 256; ++i) t[i] = i != '"' && i != '\\';
    return t;
  }();
  // The cast is needed where char is signed: a byte from 0x80 up would give a negative index.
  return table[static_cast<unsigned char>(c)];
}

// i_ is the next unread byte. After a failure both i_ and the output are left half-way, so a
// parser serves for one run and its result must be dropped when run returns false.
class parser {
 public:
  explicit parser(std::string_view t) : t_(t) {}

  bool run(value& out) {
    if (!parse_value(out, 0)) return false;
    skip();
    // Anything but white space after the value fails the text, so "1 2" is refused.
    return i_ == t_.size();
  }

 private:
  void skip() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }
  // Moves on only after a full match. It doesn't look at what follows: in "nullx" the x is left
  // for the caller, which finds no comma, bracket or end there.
  bool literal(std::string_view word) {
    if (t_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  // Needs exactly four digits and shifts them in from the left: "20AC" gives 0x2, 0x20, 0x20A,
  // 0x20AC. A bad digit leaves i_ moved, so a caller that wants to go on must restore it.
  bool hex4(unsigned& v) {
    if (i_ + 4 > t_.size()) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      char c = t_[i_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else return false;
    }
    return true;
  }
  // Expects i_ at the opening quote, appends the decoded text to out and leaves i_ behind the
  // closing quote. Text that ends before that quote fails.
  bool parse_string(std::string& out) {
    if (i_ >= t_.size() || t_[i_] != '"') return false;
    ++i_;
    while (i_ < t_.size()) {
      // Plain runs in one append: the browser sends images as multi-megabyte strings.
      std::size_t run = i_;
      while (run < t_.size() && plain_char(t_[run])) ++run;
      if (run > i_) {
        out.append(t_.data() + i_, run - i_);
        i_ = run;
        if (i_ >= t_.size()) return false;
      }
      char c = t_[i_++];
      if (c == '"') return true;
      // JSON wants control characters escaped, so a raw line break inside a string is an error.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= t_.size()) return false;
      char e = t_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && t_.substr(i_, 2) == "\\u") {
            std::size_t save = i_;
            i_ += 2;
            unsigned lo;
            if (hex4(lo) && lo >= 0xDC00 && lo < 0xE000) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            else i_ = save;
          }
          append_utf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  bool parse_value(value& out, int depth) {
    // Bounds the recursion. The top value has depth 0, a value at depth 64 still parses, and one
    // level more fails the whole text.
    if (depth > 64) return false;
    skip();
    if (i_ >= t_.size()) return false;
    char c = t_[i_];
    // The comma expression assigns out after the word has matched and makes the result true.
    if (c == 'n') return literal("null") && ((out = value()), true);
    if (c == 't') return literal("true") && ((out = value::from_bool(true)), true);
    if (c == 'f') return literal("false") && ((out = value::from_bool(false)), true);
    if (c == '"') {
      std::string s;
      if (!parse_string(s)) return false;
      out = value::from_string(std::move(s));
      return true;
    }
    if (c == '[') {
      ++i_;
      out = value::make_array();
      skip();
      // The empty array is handled before the loop, since the loop wants a value each time round;
      // that is also why "[1,]" fails at the bracket.
      if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
      for (;;) {
        value item;
        if (!parse_value(item, depth + 1)) return false;
        out.push(std::move(item));
        skip();
        if (i_ < t_.size() && t_[i_] == ',') { ++i_; continue; }
        if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
        return false;
      }
    }
    if (c == '{') {
      ++i_;
      out = value::make_object();
      skip();
      if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
      for (;;) {
        // parse_string doesn't skip white space itself, unlike parse_value, so the space after a
        // comma must go here.
        skip();
        std::string key;
        if (!parse_string(key)) return false;
        skip();
        if (i_ >= t_.size() || t_[i_] != ':') return false;
        ++i_;
        value item;
        if (!parse_value(item, depth + 1)) return false;
        // set replaces an existing key, so {"a":1,"a":2} ends with a single "a" of 2.
        out.set(key, std::move(item));
        skip();
        if (i_ < t_.size() && t_[i_] == ',') { ++i_; continue; }
        if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
        return false;
      }
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t start = i_;
      while (i_ < t_.size() && (std::strchr("+-.eE", t_[i_]) || (t_[i_] >= '0' && t_[i_] <= '9'))) ++i_;
      std::string num(t_.substr(start, i_ - start));
      char* end = nullptr;
      double d = std::strtod(num.c_str(), &end);
      // The scan above takes any run of number characters, and strtod judges it: "1-2" is taken
      // whole, strtod stops after the 1, and the text fails.
      if (end != num.c_str() + num.size()) return false;
      out = value::from_number(d);
      return true;
    }
    return false;
  }

  std::string_view t_;
  std::size_t i_ = 0;
};

}  // namespace

// The factories start from a null value and fill just the field that belongs to the kind, so the
// other fields keep their defaults and readers must check kind_ first.
value value::from_bool(bool b) { value v; v.kind_ = kind::boolean; v.bool_ = b; return v; }
value value::from_number(double d) { value v; v.kind_ = kind::number; v.num_ = d; return v; }
value value::from_string(std::string s) { value v; v.kind_ = kind::string; v.str_ = std::move(s); return v; }
value value::make_array() { value v; v.kind_ = kind::array; return v; }
value value::make_object() { value v; v.kind_ = kind::object; return v; }

const std::string& value::str() const { return kind_ == kind::string ? str_ : empty_string(); }

// Counts elements or members; a string gives 0, not its length.
std::size_t value::size() const {
  if (kind_ == kind::array) return items_.size();
  if (kind_ == kind::object) return members_.size();
  return 0;
}

const value& value::operator[](std::size_t i) const {
  return kind_ == kind::array && i < items_.size() ? items_[i] : null_value();
}

const value& value::operator[](const std::string& key) const {
  if (kind_ == kind::object)
    for (const auto& m : members_)
      if (m.first == key) return m.second;
  return null_value();
}

bool value::has(const std::string& key) const {
  if (kind_ == kind::object)
    for (const auto& m : members_)
      if (m.first == key) return true;
  return false;
}

// A value of another kind is replaced by an empty array first and loses its content. The returned
// reference holds until the next push, which may move the elements.
value& value::push(value v) {
  if (kind_ != kind::array) *this = make_array();
  items_.push_back(std::move(v));
  return items_.back();
}

// Replaces in place or appends, so members keep the order in which their keys first came. The
// search is linear, which makes building very large objects slow.
value& value::set(const std::string& key, value v) {
  if (kind_ != kind::object) *this = make_object();
  for (auto& m : members_)
    if (m.first == key) return m.second = std::move(v);
  members_.emplace_back(key, std::move(v));
  return members_.back().second;
}

std::string value::dump() const {
  switch (kind_) {
    case kind::null: return "null";
    case kind::boolean: return bool_ ? "true" : "false";
    case kind::number: {
      // Below 9.0e15 a double holds whole numbers exactly, so 3.0 is written as 3, without a
      // fraction or exponent. Larger ones and fractions take 17 digits, enough to read the same
      // double back.
      if (std::isfinite(num_) && num_ == std::floor(num_) && std::fabs(num_) < 9.0e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(num_));
        return buf;
      }
      // JSON has no way to write infinity or NaN.
      if (!std::isfinite(num_)) return "null";
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", num_);
      return buf;
    }
    case kind::string: return quote(str_);
    case kind::array: {
      std::string out = "[";
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ',';
        out += items_[i].dump();
      }
      return out + "]";
    }
    case kind::object: {
      std::string out = "{";
      for (std::size_t i = 0; i < members_.size(); ++i) {
        if (i) out += ',';
        out += quote(members_[i].first);
        out += ':';
        out += members_[i].second.dump();
      }
      return out + "}";
    }
  }
  return "null";
}

value parse(std::string_view text, bool* ok) {
  value v;
  parser p(text);
  bool good = p.run(v);
  if (ok) *ok = good;
  // Drops a half-built tree. The text "null" gives the same result as a failure, so a caller that
  // must tell them apart needs ok.
  if (!good) return value();
  return v;
}

std::string quote(std::string_view s) {
  std::string out = "\"";
  out.reserve(s.size() + 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::size_t run = i;
    while (run < s.size() && plain_char(s[run])) ++run;
    if (run > i) {
      out.append(s.data() + i, run - i);
      i = run;
      if (i == s.size()) break;
    }
    char c = s[i];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace vorlix::standin::json
