/*
 * Declares the parsers that turn the audio tap's start and stop lines into wire commands.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::audio_tap {

wire::command parse_stop(std::string_view line, wire::builder& blocks);  // AUDIOTAP STOP
wire::command parse_start(std::string_view line, wire::builder& blocks);  // AUDIOTAP

}  // namespace vorlix::services::audio_tap
