// The file-type filter of the file dialogs: "md,,txt" gives the pattern "*.md;*.txt"
// and the default extension "md". Pieces are not trimmed; empty ones are skipped.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::dialogs {

struct file_types {
  std::string default_extension;  // the first non-empty piece
  std::string pattern;            // empty: no filter at all
};

file_types file_types_of(std::string_view list);

}  // namespace vorlix::services::dialogs
