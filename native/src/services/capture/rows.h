/*
 * Parsers for the capture commands, one for each line form. They share one signature, taking the
 * whole line with its command word and returning the record wrapped as a wire::command.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::services::capture {

wire::command parse_pdf(std::string_view line, wire::builder& blocks);  // PDF
wire::command parse_pdf_at(std::string_view line, wire::builder& blocks);  // PDF@
wire::command parse_capture(std::string_view line, wire::builder& blocks);  // CAPTURE
wire::command parse_thumb(std::string_view line, wire::builder& blocks);  // THUMB
wire::command parse_find(std::string_view line, wire::builder& blocks);  // FIND
wire::command parse_stopfind(std::string_view line, wire::builder& blocks);  // STOPFIND

}  // namespace vorlix::services::capture
