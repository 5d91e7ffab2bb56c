// file:/// URL of a Windows path, for navigating to local pages.
#include "text/text.h"

namespace vorlix::text {

namespace {
bool url_safe(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view keep = "/:-._~!$&'()*+,;=@";
  return keep.find(static_cast<char>(c)) != std::string_view::npos;
}
}  // namespace

std::string file_url_of(std::string_view path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "file:///";
  // Only one leading slash goes, so a UNC path keeps its server form: file:////server/share.
  if (!path.empty() && (path.front() == '\\' || path.front() == '/')) path.remove_prefix(1);
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch == '\\' ? '/' : ch);
    if (url_safe(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 0xF]);
    }
  }
  return out;
}

}  // namespace vorlix::text
