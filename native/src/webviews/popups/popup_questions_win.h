// The popup questions of the process and their shell (this folder only). UI thread.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::webviews::popups {

// POPUPQ with a 400 ms time-out; target is a popup window id or "-".
void ask_backend(const std::string& target, const std::string& opener, const std::string& url,
                 const std::string& default_answer);
// POPUPR.
void answer_backend(const std::string& question_id, std::string_view answer);

}  // namespace vorlix::webviews::popups
