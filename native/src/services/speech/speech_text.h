// The speech and sound commands' arguments and answers, as plain data.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::services::speech {

inline constexpr std::string_view speech_unavailable = "{\"ok\":false,\"error\":\"speech unavailable\"}";

struct say_fields {
  std::string text;   // unescaped
  std::string voice;  // unescaped token id; empty keeps the current voice
  double rate = 0;
};
// The SAY argument text after the id: text, voice id and rate, TAB-separated.
say_fields parse_say(std::string_view args);

// The SAPI rate for a requested rate: 0.5 is normal (0), 1.0 gives +10, 0.25 gives -5.
// Nothing when the rate is 0 or less (keep the previous one). Kept within SAPI's -10..10,
// which also keeps a huge or infinite request from overflowing the conversion.
std::optional<long> sapi_rate(double rate);

struct voice_entry {
  std::string id, name, lang;  // UTF-8
};
std::string voices_answer(const std::vector<voice_entry>& voices);

inline std::string ok_answer(bool ok) { return ok ? "{\"ok\":true}" : "{\"ok\":false}"; }

}  // namespace vorlix::services::speech
