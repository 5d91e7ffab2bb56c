// What the runtime makes of a navigation's URI before any page work: whether Navigate
// takes it at all, and whether a file URL names a file that is there.
#pragma once

#include <optional>
#include <string>

namespace vorlix::standin {

// An absolute URI the runtime would start a navigation to: a scheme, and for the
// hierarchical schemes a well-formed authority ("localhost" alone is refused).
bool navigable_uri(const std::wstring& uri);

// The Windows path a file URL names, percent escapes decoded as UTF-8, without its query
// and fragment: file:///C:/a%20b.html is C:\a b.html, file://server/share/x and
// file:////server/share/x are \\server\share\x. None for other URLs.
std::optional<std::wstring> file_url_path(const std::wstring& uri);

// A file URL whose file (or folder) is not there: the runtime shows its error page.
bool missing_file(const std::wstring& uri);

}  // namespace vorlix::standin
