/*
 * Reads SAY's fields, maps its rate to SAPI's scale and writes the voice list as JSON, all without
 * calling SAPI.
 */
#include "services/speech/speech_text.h"

#include <cmath>

#include "text/text.h"

namespace vorlix::services::speech {

say_fields parse_say(std::string_view args) {
  auto f = text::tab_split(args);
  say_fields s;
  s.text = text::wire_unescape(f[0]);
  // Missing trailing fields keep their defaults: an empty voice and a rate of 0, which sapi_rate
  // turns into "no change".
  if (f.size() > 1) s.voice = text::wire_unescape(f[1]);
  if (f.size() > 2) s.rate = text::wire_atof(f[2]);
  return s;
}

std::optional<long> sapi_rate(double rate) {
  // The negated test also refuses NaN, which "rate <= 0" would let through.
  if (!(rate > 0)) return std::nullopt;
  // The fraction is cut toward zero: 0.68 gives 3.6, so 3.
  double r = std::trunc(20.0 * (rate - 0.5));
  if (r > 10) r = 10;
  if (r < -10) r = -10;
  return static_cast<long>(r);
}

std::string voices_answer(const std::vector<voice_entry>& voices) {
  std::string out = "{\"ok\":true,\"voices\":[";
  for (std::size_t i = 0; i < voices.size(); ++i) {
    if (i) out += ',';
    out += "{\"id\":" + text::json_quote(voices[i].id) + ",\"name\":" + text::json_quote(voices[i].name) +
           ",\"lang\":" + text::json_quote(voices[i].lang) + ",\"quality\":\"default\"}";
  }
  out += "]}";
  return out;
}

}  // namespace vorlix::services::speech
