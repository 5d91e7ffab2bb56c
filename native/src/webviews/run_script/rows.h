/*
 * Declares the parsers that turn one EVAL or PRINT row into a wire command, with parse_eval taking
 * both EVAL and EVAL@.
 */
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::webviews::run_script {

wire::command parse_eval(std::string_view line, wire::builder& blocks);      // EVAL, EVAL@
wire::command parse_print(std::string_view line, wire::builder& blocks);     // PRINT
wire::command parse_print_at(std::string_view line, wire::builder& blocks);  // PRINT@

}  // namespace vorlix::webviews::run_script
