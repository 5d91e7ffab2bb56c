#include "services/speech/rows.h"

#include "services/speech/records.h"
#include "wire/row_parsing.h"

namespace vorlix::services::speech {

using namespace wire::rows;

wire::command parse_sound_bare(std::string_view, wire::builder&) { return sound{}; }

wire::command parse_sound(std::string_view l, wire::builder&) {
  auto [word, rest] = split_or_whole(l, "SOUND ");
  return sound{s(word), s(rest)};
}

wire::command parse_voices(std::string_view l, wire::builder&) { return voices{s(after(l, "VOICES "))}; }

wire::command parse_saystop(std::string_view, wire::builder&) { return saystop{}; }

wire::command parse_say(std::string_view l, wire::builder&) { return id_and_rest<say>(l, "SAY "); }

}  // namespace vorlix::services::speech
