#include "windows/feature.h"

#include "services/audio_tap/audio_tap_win.h"
#include "services/audio_tap/records.h"

namespace vorlix::services::audio_tap {

namespace {

// Both run on the reader thread and block it while a running tap ends.
bool start(audiotap_start& r) {
  process_tap().start({r.id, r.scope, r.exclude_self, r.interval_ms});
  return false;
}

bool stop(audiotap_stop&) {
  process_tap().stop();
  return false;
}

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_reader<audiotap_start, &start>("AUDIOTAP");
  commands.on_reader<audiotap_stop, &stop>("AUDIOTAP STOP");
}

}  // namespace vorlix::services::audio_tap
