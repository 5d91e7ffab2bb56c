/*
 * Declares the parsers from command lines to taskbar records. The bare forms ignore the line and
 * return an empty record, which removes the badge or restores the start-up icon.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::taskbar {

// `blocks` is left unread by these parsers, since each command is complete on its one line.
wire::command parse_attention(std::string_view line, wire::builder& blocks);  // ATTENTION
wire::command parse_badge_bare(std::string_view line, wire::builder& blocks);  // BADGE
wire::command parse_badge(std::string_view line, wire::builder& blocks);  // BADGE text
wire::command parse_progress(std::string_view line, wire::builder& blocks);  // PROGRESS
wire::command parse_appicon_bare(std::string_view line, wire::builder& blocks);  // APPICON
wire::command parse_appicon(std::string_view line, wire::builder& blocks);  // APPICON path
wire::command parse_auth(std::string_view line, wire::builder& blocks);  // AUTH

}  // namespace vorlix::services::taskbar
