// Rows the wire reader answers itself: PIPELOCK and the commands this platform does not
// offer (answered at once, never reaching the UI thread).
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::wire::own_rows {

command pipelock(std::string_view line, builder& b);  // PIPELOCK
// OSA, OCR, RECORD, WINCTRL, PICKCOLOR, SPOTLIGHT: the unsupported reply to the id.
command osa(std::string_view line, builder& b);
command ocr(std::string_view line, builder& b);
command record(std::string_view line, builder& b);
command winctrl(std::string_view line, builder& b);
command pickcolor(std::string_view line, builder& b);
command spotlight(std::string_view line, builder& b);
command ai(std::string_view line, builder& b);  // AI

}  // namespace vorlix::wire::own_rows
