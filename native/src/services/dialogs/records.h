/*
 * Carries a DLG row from its parser to the UI-thread handler.
 */
#pragma once
#include <string>
#include <vector>

namespace vorlix::services::dialogs {

struct dlg {
  std::string id;
  std::vector<std::string> fields;
  bool operator==(const dlg&) const = default;
};

}  // namespace vorlix::services::dialogs
