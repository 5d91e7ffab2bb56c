/*
 * Declares the parsers for the speech lines, which share one signature. SOUND has two because the
 * bare word has no fields to cut; the definitions leave the builder unused.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::speech {

wire::command parse_sound_bare(std::string_view line, wire::builder& blocks);  // SOUND
wire::command parse_sound(std::string_view line, wire::builder& blocks);  // SOUND word rest
wire::command parse_voices(std::string_view line, wire::builder& blocks);  // VOICES
wire::command parse_saystop(std::string_view line, wire::builder& blocks);  // SAYSTOP
wire::command parse_say(std::string_view line, wire::builder& blocks);  // SAY

}  // namespace vorlix::services::speech
