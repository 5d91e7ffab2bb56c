#include "services/audio_tap/register.h"

#include "services/audio_tap/records.h"
#include "wire/link.h"

namespace vorlix::services::audio_tap {

namespace {

// Until the capture exists: a start answers the way a failed capture start-up does, a
// stop has nothing to end. Both run on the reader thread.
bool start(wire::cmd::audiotap_start& request) {
  if (request.scope != "system" && request.scope != "app") {
    wire::send_got(request.id, "{\"ok\":false,\"code\":\"unsupported\",\"message\":\"unknown audioTap scope\"}");
    return false;
  }
  wire::send_got(request.id, "{\"ok\":false,\"code\":\"failed\",\"message\":\"MMDeviceEnumerator unavailable\"}");
  return false;
}

bool stop(wire::cmd::audiotap_stop&) { return false; }

}  // namespace

void register_feature(wire::handler_table& commands, windows::hooks&) {
  commands.on_reader<wire::cmd::audiotap_start, &start>("AUDIOTAP");
  commands.on_reader<wire::cmd::audiotap_stop, &stop>("AUDIOTAP STOP");
}

}  // namespace vorlix::services::audio_tap
