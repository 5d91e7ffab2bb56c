// Host stand-in for the Windows UTF conversions, with the same observable results:
// a truncated sequence becomes one U+FFFD; a sequence whose second byte makes it
// overlong, a surrogate or too large becomes one U+FFFD for those two bytes, and each
// byte after them one more; an unpaired surrogate in UTF-16 becomes U+FFFD.
#include "text/text.h"

namespace vorlix::text {

std::wstring utf8_to_utf16(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned c = p[i];
    if (c < 0x80) { out.push_back(static_cast<wchar_t>(c)); ++i; continue; }
    int len = 0;
    unsigned cp = 0, lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3; cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4; cp = c & 0x07;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else { out.push_back(0xFFFD); ++i; continue; }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 1; k < len; ++k, ++j) {
      unsigned b = j < n ? p[j] : 0;
      if (j >= n || b < 0x80 || b > 0xBF) { ok = false; break; }
      // Overlong, surrogate or too large: lead and second byte make one U+FFFD
      // (what the Windows conversion does as measured under Wine).
      if (k == 1 && (b < lo || b > hi)) { ok = false; ++j; break; }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) { out.push_back(0xFFFD); i = j; continue; }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i = j;
  }
  return out;
}

std::string utf16_to_utf8(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  auto put = [&out](unsigned cp) {
    if (cp < 0x80) out.push_back(static_cast<char>(cp));
    else if (cp < 0x800) { out.push_back(static_cast<char>(0xC0 | (cp >> 6))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
    else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned u = static_cast<unsigned>(s[i]) & 0xFFFF;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size()) {
      unsigned v = static_cast<unsigned>(s[i + 1]) & 0xFFFF;
      if (v >= 0xDC00 && v <= 0xDFFF) { put(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00)); ++i; continue; }
    }
    put(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
  }
  return out;
}

}  // namespace vorlix::text
