// The network path a share-file URL names: "file://server/share/dir/name" with percent
// escapes decoded becomes "\\server\share\dir\name". Pure. The URL comes from a page, so
// the path it gives is exactly the one the URL spells: nothing that ends it early, adds
// a separator the URL does not show, or climbs out of the share.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vorlix::webviews::share_files {

// A file URL with a server name right after "file://" (a local file URL has a third
// slash there and is left to the web engine).
bool is_share_url(std::string_view url);

// The UNC path (UTF-8), or nothing when the URL is not a share URL or its path is not
// acceptable: a decoded NUL, bytes that are not UTF-8, no server or no share, a server
// of "." or "?" (the device namespaces), a share of "pipe", "mailslot" or "IPC$" (not
// files), or a segment that is "." or ".." or only dots
// and spaces (Windows would read those as steps up). "%" followed by two hex digits is a
// byte; any other "%" stands for itself; "+" is not a space; "\" separates like "/".
std::optional<std::string> share_path_of(std::string_view url);

}  // namespace vorlix::webviews::share_files
