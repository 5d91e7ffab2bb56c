// The page's own alert, confirm, prompt and leave-page dialogs: their caption and text.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::dialogs {

// The page's host and port (its origin without the scheme), or the app title for pages
// that have none (file pages, addresses without "://").
std::string script_dialog_caption(std::string_view page_uri, std::string_view app_title);

inline constexpr std::string_view leave_page_caption = "Leave this page?";
std::string leave_page_text(std::string_view message);

}  // namespace vorlix::services::dialogs
