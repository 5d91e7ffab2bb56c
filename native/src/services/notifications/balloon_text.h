// The texts of the fallback balloon, cut to the sizes of the tray record's fixed buffers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vorlix::services::notifications {

// The tray record's buffers hold 64, 256 and 128 units with the NUL.
inline constexpr std::size_t balloon_title_max = 63;
inline constexpr std::size_t balloon_text_max = 255;
inline constexpr std::size_t tip_max = 127;

struct balloon_texts {
  std::wstring title, text;
};

// Title; text = body, or subtitle LF body when there is a subtitle. With neither, the
// title is the text (up to the text's size) under a blank title. UTF-8 in.
balloon_texts balloon_texts_of(std::string_view title, std::string_view body, std::string_view subtitle);

}  // namespace vorlix::services::notifications
