// The message open mode hands to an application instance: a URL, a path or a plain
// "come to the front". One LF ends it.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::tools {

// Only a target that looks like a URL needs asking the file system whether it is a path.
bool target_looks_like_url(std::string_view target);

// `names_existing_entry` matters only for URL-looking targets ("C://dir/file" is a path).
std::string open_message(std::string_view target, bool names_existing_entry);

}  // namespace vorlix::tools
