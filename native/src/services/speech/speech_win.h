// Speech through SAPI and sounds through winmm. UI thread, except each SAY's waiter.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::speech {

// The VOICES answer: every installed voice, in enumeration order.
std::string voices_json();
void list_voices(const std::string& id);
// SAY: speaks the TAB-separated fields after the id, answers when the speech is over.
void speak(const std::string& id, std::string_view fields);
// SAYSTOP: every waiting SAY answers {"ok":false}.
void stop_speaking();
// SOUND: a file, a system sound alias or, with no name, the default beep.
bool play_sound(std::string_view name_escaped);
void play_and_answer(const std::string& id, std::string_view name_escaped);

}  // namespace vorlix::services::speech
