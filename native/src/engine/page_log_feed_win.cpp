/*
 * Converts the source URL to UTF-8 and stores it with its message in the main log.
 */
#include "engine/page_log_feed.h"

#include "engine/page_message_log.h"
#include "text/text.h"

namespace vorlix::engine {

void feed_page_message_log(const std::string& message, const std::wstring& source) {
  engine::main_page_log().record(message, text::utf16_to_utf8(source));
}

}  // namespace vorlix::engine
