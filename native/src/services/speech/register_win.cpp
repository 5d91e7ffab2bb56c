#include "windows/feature.h"

#include "services/speech/records.h"
#include "services/speech/speech_win.h"

namespace vorlix::services::speech {

namespace {

void handle_voices(voices& r, wire::engine_base*) { list_voices(r.id); }
void handle_say(say& r, wire::engine_base*) { speak(r.id, r.text); }
void handle_saystop(saystop&, wire::engine_base*) { stop_speaking(); }
// "SOUND" alone and "SOUND id name": the first word is the request id.
void handle_sound(sound& r, wire::engine_base*) { play_and_answer(r.id, r.name); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<voices, &handle_voices>("VOICES");
  commands.on_ui<say, &handle_say>("SAY");
  commands.on_ui<saystop, &handle_saystop>("SAYSTOP");
  commands.on_ui<sound, &handle_sound>("SOUND");
}

}  // namespace vorlix::services::speech
