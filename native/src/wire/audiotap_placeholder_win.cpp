// Until the audio tap exists: a start answers the way a failed capture start-up does,
// a stop has nothing to end. Goes away with the audio tap.
#include "wire/link.h"
#include "wire/reader_actions.h"

namespace vorlix::wire {

void audiotap_start(const cmd::audiotap_start& request) {
  if (request.scope != "system" && request.scope != "app") {
    send_got(request.id, "{\"ok\":false,\"code\":\"unsupported\",\"message\":\"unknown audioTap scope\"}");
    return;
  }
  send_got(request.id, "{\"ok\":false,\"code\":\"failed\",\"message\":\"MMDeviceEnumerator unavailable\"}");
}

void audiotap_stop() {}

}  // namespace vorlix::wire
