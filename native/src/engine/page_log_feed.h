// The engine's message handler records every page message with its source URL, so the
// page-call path can tell which document made a call.
#pragma once
#include <string>

namespace vorlix::engine {

void feed_page_message_log(const std::string& message, const std::wstring& source);

}  // namespace vorlix::engine
