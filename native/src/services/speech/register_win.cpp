/*
 * Binds the four speech command words to small adapters that unpack a parsed record and leave the
 * engine pointer unused. The adapters send nothing themselves: the functions they call take the
 * request id and answer.
 */
#include "services/speech/register.h"

#include "services/speech/records.h"
#include "services/speech/speech_win.h"

namespace vorlix::services::speech {

namespace {

namespace cmd = wire::cmd;

void handle_voices(cmd::voices& r, wire::engine_base*) { list_voices(r.id); }
void handle_say(cmd::say& r, wire::engine_base*) { say(r.id, r.text); }
// SAYSTOP has no id and gets no answer; the SAY it cuts off answers instead.
void handle_saystop(cmd::saystop&, wire::engine_base*) { stop_speaking(); }
// "SOUND" alone and "SOUND id name": the first word is the request id.
void handle_sound(cmd::sound& r, wire::engine_base*) { sound(r.word, r.rest); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<cmd::voices, &handle_voices>("VOICES");
  commands.on_ui<cmd::say, &handle_say>("SAY");
  commands.on_ui<cmd::saystop, &handle_saystop>("SAYSTOP");
  commands.on_ui<cmd::sound, &handle_sound>("SOUND");
}

}  // namespace vorlix::services::speech
