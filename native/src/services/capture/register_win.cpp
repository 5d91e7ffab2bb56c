#include "windows/feature.h"

#include "services/capture/capture_win.h"
#include "services/capture/records.h"

namespace vorlix::services::capture {

namespace {

void handle_capture(capture& r, wire::engine_base*) { capture_display(r.id, r.screen); }
void handle_thumb(thumb& r, wire::engine_base*) { thumbnail(r.id, r.path_and_size); }
void handle_pdf(pdf& r, wire::engine_base*) { print_to_pdf(r.window, r.id, r.path); }
void handle_find(find& r, wire::engine_base*) { find_in_page(r.id, r.text, r.forward, r.match_case); }
void handle_stopfind(stopfind& r, wire::engine_base*) { stop_find(r.id); }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_ui<capture, &handle_capture>("CAPTURE");
  commands.on_ui<thumb, &handle_thumb>("THUMB");
  commands.on_ui<pdf, &handle_pdf>("PDF");
  commands.on_ui<find, &handle_find>("FIND");
  commands.on_ui<stopfind, &handle_stopfind>("STOPFIND");
}

}  // namespace vorlix::services::capture
