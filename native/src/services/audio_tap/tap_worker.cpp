/*
 * Runs capture on a worker thread and sends the sound as timed chunks. start ends the former
 * worker, raises running_ and launches run, which opens the source, answers the request and then
 * loops: drain packets, send a chunk when due, sleep. Lowering running_ ends that loop.
 */
#include "services/audio_tap/tap_worker.h"

#include <utility>
#include <vector>

#include "services/audio_tap/tap_text.h"

namespace vorlix::services::audio_tap {

namespace {
constexpr int poll_ms = 10;
}

tap_controller::tap_controller(tap_services services) : services_(std::move(services)) {}

tap_controller::~tap_controller() { stop(); }

void tap_controller::end_worker() {
  // Must come before the join, or the worker would loop on and the join never return. A worker
  // that gave up by itself is still joinable and needs the join too.
  running_.store(false);
  if (worker_.joinable()) worker_.join();
}

void tap_controller::start(const tap_request& request) {
  if (!scope_known(request.scope)) {
    services_.send_got(request.id, unknown_scope_answer);
    return;
  }
  end_worker();
  // Raised before the thread exists; raised inside run, it could undo a stop that came first and
  // leave its join waiting.
  running_.store(true);
  worker_ = std::thread([this, request] { run(request); });
}

void tap_controller::stop() { end_worker(); }

void tap_controller::run(tap_request request) {
  std::unique_ptr<capture_source> source = services_.make_source();
  mix_format format;
  std::string failure = source ? source->start(format) : std::string("MMDeviceEnumerator unavailable");
  if (!failure.empty()) {
    source.reset();
    running_.store(false);
    services_.send_got(request.id, failed_answer(failure));
    return;
  }
  const int interval = chunk_interval(request.interval_ms);
  const sample_layout layout = layout_of(format);
  services_.send_got(request.id, started_answer(layout.rate, layout.channels));

  std::uint64_t last = services_.now_ms();
  std::vector<std::int16_t> samples;
  while (running_.load()) {
    std::uint32_t frames = 0;
    while (source->next_packet_frames(frames) && frames != 0) {
      packet p;
      if (!source->get(p)) break;
      // The samples are copied here because the packet's memory is invalid after release.
      append_samples(samples, p.data, p.frames, layout, p.silent);
      source->release(p.frames);
    }
    const std::uint64_t now = services_.now_ms();
    // Checked once per poll, so a chunk may go out late; the next interval counts from that moment
    // and the delay is not made up.
    if (now - last >= static_cast<std::uint64_t>(interval)) {
      // Loopback delivers nothing while nothing plays: keep the stream's pace with silence.
      if (samples.empty()) samples.assign(silence_samples(interval, layout.rate, layout.channels), 0);
      services_.send_line(chunk_line(samples, layout.rate, layout.channels, now));
      samples.clear();
      last = now;
    }
    services_.sleep_ms(poll_ms);
  }
}

}  // namespace vorlix::services::audio_tap
