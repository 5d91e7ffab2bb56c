/*
 * Wraps an HTML fragment for the clipboard, working out the offsets before any text is built. That
 * is possible because the header has a fixed length; changing its wording or digit count means
 * changing header_length too.
 */
#include "services/clipboard/html_format.h"

#include <cstdio>

namespace vorlix::services::clipboard {

namespace {
constexpr std::string_view body_start = "<html><body><!--StartFragment-->";
constexpr std::string_view body_end = "<!--EndFragment--></body></html>";
// Four ten-digit numbers keep the header at this length whatever the fragment.
constexpr unsigned long long header_length = 105;
}  // namespace

// For the 9-byte fragment "<b>hi</b>", StartFragment is 105 + 32 = 137, EndFragment 146 and
// EndHTML 178.
std::string html_clipboard_text(std::string_view fragment) {
  const unsigned long long start_fragment = header_length + body_start.size();
  const unsigned long long end_fragment = start_fragment + fragment.size();
  const unsigned long long end_html = end_fragment + body_end.size();
  char header[160];
  int n = std::snprintf(header, sizeof header,
                        "Version:0.9\r\nStartHTML:%010llu\r\nEndHTML:%010llu\r\nStartFragment:%010llu\r\n"
                        "EndFragment:%010llu\r\n",
                        header_length, end_html, start_fragment, end_fragment);
  std::string out(header, n > 0 ? static_cast<std::size_t>(n) : 0);
  out.reserve(end_html);
  out += body_start;
  out += fragment;
  out += body_end;
  return out;
}

}  // namespace vorlix::services::clipboard
