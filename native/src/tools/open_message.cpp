/*
 * Chooses one of three JSON messages from the target text and the caller's file check, leaving the
 * escaping to json_quote.
 */
#include "tools/open_message.h"

#include "text/text.h"

namespace vorlix::tools {

bool target_looks_like_url(std::string_view target) {
  // The match may be anywhere in the target, not only near its start.
  return target.find("://") != std::string_view::npos;
}

std::string open_message(std::string_view target, bool names_existing_entry) {
  if (target.empty()) return "{\"activate\":true}\n";
  if (target_looks_like_url(target) && !names_existing_entry)
    return "{\"url\":" + text::json_quote(target) + "}\n";
  return "{\"paths\":[" + text::json_quote(target) + "]}\n";
}

}  // namespace vorlix::tools
