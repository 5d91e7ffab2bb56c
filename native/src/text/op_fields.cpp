/*
 * Splits the text at raw TABs first and unescapes the later fields afterwards, so an escaped TAB
 * stays inside its field.
 */
#include "text/op_fields.h"

#include "text/text.h"

namespace vorlix::text {

op_fields::op_fields(std::string_view rest) : fields_(tab_split(rest)) {
  for (std::size_t i = 1; i < fields_.size(); ++i) fields_[i] = wire_unescape(fields_[i]);
}

const std::string& op_fields::operator[](std::size_t i) const {
  // Static, so the reference returned for a missing field stays valid after the call.
  static const std::string empty;
  return i < fields_.size() ? fields_[i] : empty;
}

}  // namespace vorlix::text
