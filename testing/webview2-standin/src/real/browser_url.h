// File URLs as the launcher sees them under Wine (file:///Z:/tmp/a.html) and as the Linux
// browser sees them (file:///tmp/a.html), both ways. Portable: the drive roots come from
// the caller (Wine's own mapping on Windows, fixed tables in tests).
#pragma once

#include <string>
#include <vector>

namespace vorlix::standin::real {

struct drive_root {
  char letter;       // upper case
  std::string root;  // Linux folder of the drive's root, ending in '/'
};

// Launcher → browser. Anything that is not a file URL with a known drive is returned as is.
std::string to_browser_url(const std::string& url, const std::vector<drive_root>& drives);
// Browser → launcher. A Linux file URL under a drive's root gets that drive (the longest
// root wins, so C: beats Z: for a path inside drive_c); other URLs are returned as is.
std::string from_browser_url(const std::string& url, const std::vector<drive_root>& drives);

}  // namespace vorlix::standin::real
