/*
 * Builds the dialog filter in one pass over a comma-separated extension list.
 */
#include "services/dialogs/file_types.h"

#include "text/text.h"

namespace vorlix::services::dialogs {

file_types file_types_of(std::string_view list) {
  file_types out;
  std::size_t start = 0;
  // The start may equal the size, for an empty list or after a trailing comma; substr accepts that
  // position and yields an empty piece, which is skipped.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    std::string_view piece = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!piece.empty()) {
      if (out.default_extension.empty()) out.default_extension = piece;
      if (!out.pattern.empty()) out.pattern += ";";
      out.pattern += "*.";
      out.pattern += piece;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace vorlix::services::dialogs
