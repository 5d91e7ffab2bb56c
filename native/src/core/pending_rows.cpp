#include "core/pending_rows.h"

namespace vorlix::core {

// Every row of the command table has its handler now; a row added before its feature
// goes here until the feature registers.
std::span<const std::string_view> pending_rows() { return {}; }

}  // namespace vorlix::core
