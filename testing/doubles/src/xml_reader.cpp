#include "xml_reader.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace vorlix::doubles {

namespace {

struct refused : std::runtime_error {
  refused(const std::string& what, std::size_t at) : std::runtime_error(what + " at " + std::to_string(at)) {}
};

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_xml_char(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool is_name_start(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0xC0;
}
bool is_name_char(char32_t c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7; }
bool is_space(char32_t c) { return c == 0x20 || c == 0x9 || c == 0xA || c == 0xD; }

struct element {
  std::wstring name;
  std::map<std::wstring, std::wstring> attributes;
  std::vector<std::string> children;  // canonical forms
  std::wstring text;                  // pending text, merged
};

class reader {
 public:
  explicit reader(const std::wstring& s) {
    // Code points, with every surrogate paired and every character one XML may hold.
    for (std::size_t i = 0; i < s.size(); ++i) {
      char32_t c = s[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        throw refused("unpaired surrogate", i);
      }
      if (!is_xml_char(c)) throw refused("character U+" + hex(c) + " cannot appear in XML", i);
      text_.push_back(c);
    }
    // End-of-line handling: CR LF and a lone CR both become LF.
    std::u32string normal;
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == 0xD) {
        normal.push_back(0xA);
        if (i + 1 < text_.size() && text_[i + 1] == 0xA) ++i;
      } else {
        normal.push_back(text_[i]);
      }
    }
    text_ = normal;
  }

  std::string document() {
    misc();
    if (at("<!DOCTYPE")) throw refused("document type declarations are not taken", pos_);
    if (!at("<")) throw refused("no root element", pos_);
    std::string root = parse_element();
    misc();
    if (pos_ != text_.size()) throw refused("content after the root element", pos_);
    return root;
  }

 private:
  static std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
    return buf;
  }
  bool at(const char* literal) const {
    std::size_t i = 0;
    for (; literal[i]; ++i)
      if (pos_ + i >= text_.size() || text_[pos_ + i] != static_cast<unsigned char>(literal[i])) return false;
    return true;
  }
  void expect(const char* literal) {
    if (!at(literal)) throw refused(std::string("expected ") + literal, pos_);
    pos_ += std::char_traits<char>::length(literal);
  }
  void skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
  }
  // Comments, processing instructions (the XML declaration among them) and white space.
  void misc() {
    for (;;) {
      skip_space();
      if (at("<!--")) {
        comment();
      } else if (at("<?")) {
        processing_instruction();
      } else {
        return;
      }
    }
  }
  void comment() {
    pos_ += 4;
    for (;;) {
      if (pos_ >= text_.size()) throw refused("comment never ends", pos_);
      if (at("--")) {
        if (!at("-->")) throw refused("\"--\" inside a comment", pos_);
        pos_ += 3;
        return;
      }
      ++pos_;
    }
  }
  void processing_instruction() {
    pos_ += 2;
    name();
    for (;;) {
      if (pos_ >= text_.size()) throw refused("processing instruction never ends", pos_);
      if (at("?>")) {
        pos_ += 2;
        return;
      }
      ++pos_;
    }
  }
  std::wstring name() {
    if (pos_ >= text_.size() || !is_name_start(text_[pos_])) throw refused("expected a name", pos_);
    std::wstring out;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) push_wide(out, text_[pos_++]);
    return out;
  }
  static void push_wide(std::wstring& out, char32_t c) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
  }
  // After "&": one of the five entities or a character reference.
  char32_t reference() {
    const std::size_t start = pos_ - 1;
    if (at("#x")) {
      pos_ += 2;
      return char_reference(16, start);
    }
    if (at("#")) {
      pos_ += 1;
      return char_reference(10, start);
    }
    std::wstring n = name();
    if (!at(";")) throw refused("reference without \";\"", pos_);
    ++pos_;
    if (n == L"amp") return '&';
    if (n == L"lt") return '<';
    if (n == L"gt") return '>';
    if (n == L"quot") return '"';
    if (n == L"apos") return '\'';
    throw refused("undeclared entity", start);
  }
  char32_t char_reference(int base, std::size_t start) {
    unsigned long value = 0;
    std::size_t digits = 0;
    while (pos_ < text_.size() && text_[pos_] != ';') {
      char32_t c = text_[pos_];
      int d = c >= '0' && c <= '9' ? static_cast<int>(c - '0')
              : base == 16 && c >= 'a' && c <= 'f' ? static_cast<int>(c - 'a' + 10)
              : base == 16 && c >= 'A' && c <= 'F' ? static_cast<int>(c - 'A' + 10)
                                                   : -1;
      if (d < 0) throw refused("bad character reference", start);
      value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
      if (value > 0x10FFFF) throw refused("character reference out of range", start);
      ++digits;
      ++pos_;
    }
    if (!digits || pos_ >= text_.size()) throw refused("bad character reference", start);
    ++pos_;
    if (!is_xml_char(value)) throw refused("character reference to U+" + hex(value) + ", which XML cannot hold", start);
    return value;
  }
  std::wstring attribute_value() {
    if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) throw refused("unquoted attribute", pos_);
    const char32_t quote = text_[pos_++];
    std::wstring out;
    for (;;) {
      if (pos_ >= text_.size()) throw refused("attribute value never ends", pos_);
      char32_t c = text_[pos_++];
      if (c == quote) return out;
      if (c == '<') throw refused("\"<\" in an attribute value", pos_ - 1);
      if (c == '&') {
        push_wide(out, reference());  // a referenced TAB, LF or CR stays as it is
      } else {
        push_wide(out, is_space(c) ? U' ' : c);  // literal white space becomes a space
      }
    }
  }
  std::string parse_element() {
    expect("<");
    element e;
    e.name = name();
    for (;;) {
      const bool spaced = pos_ < text_.size() && is_space(text_[pos_]);
      skip_space();
      if (at("/>")) {
        pos_ += 2;
        return canonical(e);
      }
      if (at(">")) {
        ++pos_;
        break;
      }
      if (!spaced) throw refused("attributes must be separated by white space", pos_);
      std::wstring an = name();
      skip_space();
      expect("=");
      skip_space();
      std::wstring value = attribute_value();
      if (!e.attributes.emplace(an, value).second) throw refused("repeated attribute", pos_);
    }
    for (;;) {
      if (pos_ >= text_.size()) throw refused("element never ends", pos_);
      if (at("</")) {
        pos_ += 2;
        std::wstring end = name();
        if (end != e.name) throw refused("end tag does not match", pos_);
        skip_space();
        expect(">");
        flush_text(e);
        return canonical(e);
      }
      if (at("<!--")) {
        comment();
      } else if (at("<![CDATA[")) {
        pos_ += 9;
        for (;;) {
          if (pos_ >= text_.size()) throw refused("CDATA never ends", pos_);
          if (at("]]>")) {
            pos_ += 3;
            break;
          }
          push_wide(e.text, text_[pos_++]);
        }
      } else if (at("<?")) {
        processing_instruction();
      } else if (at("<")) {
        flush_text(e);
        e.children.push_back(parse_element());
      } else if (at("]]>")) {
        throw refused("\"]]>\" in text", pos_);
      } else {
        char32_t c = text_[pos_++];
        if (c == '&') c = reference();
        push_wide(e.text, c);
      }
    }
  }
  static void flush_text(element& e) {
    if (e.text.empty()) return;
    e.children.push_back(canonical_quote(e.text));
    e.text.clear();
  }
  static std::string canonical(const element& e) {
    std::string out;
    for (wchar_t c : e.name) append_utf8(out, static_cast<char32_t>(c));
    if (!e.attributes.empty()) {
      out += "[";
      bool first = true;
      for (const auto& [n, v] : e.attributes) {  // std::map: sorted
        if (!first) out += " ";
        first = false;
        for (wchar_t c : n) append_utf8(out, static_cast<char32_t>(c));
        out += "=" + canonical_quote(v);
      }
      out += "]";
    }
    if (!e.children.empty()) {
      out += "{";
      for (std::size_t i = 0; i < e.children.size(); ++i) out += (i ? " " : "") + e.children[i];
      out += "}";
    }
    return out;
  }

  std::u32string text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string canonical_quote(const std::wstring& s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
          out += buf;
        } else {
          append_utf8(out, c);
        }
    }
  }
  return out + "\"";
}

xml_reading read_xml(const std::wstring& text) {
  xml_reading r;
  try {
    reader in(text);
    r.canonical = in.document();
    r.ok = true;
  } catch (const refused& e) {
    r.error = e.what();
  }
  return r;
}

}  // namespace vorlix::doubles
