// The rules the backend declared: one list for the whole process (VORLIX_POLICY or the
// POLICY command) and, per window, a list that narrows it (POLICY@window). Nothing
// declared for a window means today's behaviour there: every page gets everything.
// Pure; the process's book is for the UI thread.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/policy/origin_rules.h"

namespace vorlix::bridge::policy {

class policy_book {
 public:
  // Blank text takes the list away.
  void set_process(std::string_view text, std::vector<std::string>* problems = nullptr);
  void set_window(std::string_view window, std::string_view text, std::vector<std::string>* problems = nullptr);
  void window_closed(std::string_view window);
  // A popup gets its opener's own list (or none where the opener has none): a page its
  // list narrows reaches into a same-origin popup, so the popup must be narrowed as well.
  void window_opened_by(std::string_view window, std::string_view opener);

  // Whether any list applies to the window's pages.
  bool declared(std::string_view window) const;
  // Both lists must allow it where both are declared; with none, everything is allowed.
  bool allows(std::string_view window, std::string_view url, capability what) const;
  bool allows_call(std::string_view window, std::string_view url, std::string_view method) const;
  // The lists that apply to the window: the process's, then the window's (null where none).
  const origin_rules* process_rules() const { return process_ ? &*process_ : nullptr; }
  const origin_rules* window_rules(std::string_view window) const;

 private:
  std::optional<origin_rules> process_;
  std::map<std::string, origin_rules, std::less<>> windows_;
};

policy_book& page_policy();

}  // namespace vorlix::bridge::policy
