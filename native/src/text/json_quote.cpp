// JSON string literals and XML entities for payloads the launcher builds as text.
#include "text/text.h"

namespace vorlix::text {

// Works on bytes and does not check that the input is valid UTF-8.
std::string json_quote(std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (char ch : s) {
    // The unsigned copy keeps bytes from 0x80 up out of the control-byte branch; as a signed char
    // they would be negative and compare below 0x20.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
  return out;
}

namespace {

// XML 1.0 holds no C0 control but TAB, LF and CR, and neither U+FFFE nor U+FFFF: a toast
// with one of them is refused, so each becomes U+FFFD. In an attribute value a raw TAB,
// LF or CR would be read back as a space; character references keep them.
std::string xml_entities(std::string_view s, bool attribute) {
  static constexpr char replacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&apos;"; continue;
      case '\t': out += attribute ? "&#9;" : "\t"; continue;
      case '\n': out += attribute ? "&#10;" : "\n"; continue;
      case '\r': out += attribute ? "&#13;" : "\r"; continue;
      default: break;
    }
    if (c < 0x20) {
      out += replacement;
    } else if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
               (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE) {
      out += replacement;  // U+FFFE or U+FFFF
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

std::string xml_escape(std::string_view s) { return xml_entities(s, false); }

std::string xml_attribute_escape(std::string_view s) { return xml_entities(s, true); }

}  // namespace vorlix::text
