// Where the audio tap's samples come from: the system's loopback capture on Windows, a
// scripted source in tests. Created, used and destroyed on the worker thread.
#pragma once
#include <cstdint>
#include <string>

#include "services/audio_tap/sample_format.h"

namespace vorlix::services::audio_tap {

struct packet {
  const unsigned char* data = nullptr;
  std::uint32_t frames = 0;
  bool silent = false;
};

class capture_source {
 public:
  virtual ~capture_source() = default;  // stops capture and releases everything
  // Starts capture. Empty on success with `format` filled in; otherwise the failure
  // message for the answer, with everything obtained so far released.
  virtual std::string start(mix_format& format) = 0;
  // Frames in the next packet (0: none ready); false when the call failed.
  virtual bool next_packet_frames(std::uint32_t& frames) = 0;
  // The next packet, valid until release(); false when the call failed.
  virtual bool get(packet& p) = 0;
  virtual void release(std::uint32_t frames) = 0;
};

}  // namespace vorlix::services::audio_tap
