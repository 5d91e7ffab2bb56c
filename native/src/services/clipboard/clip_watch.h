// The clipboard watch: compares the system's sequence number on each tick with the last
// one seen and reports a change once, marked when it is the launcher's own write.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vorlix::services::clipboard {

class clip_watch {
 public:
  // CLIPWATCH with a positive interval: changes made before now are never reported.
  void start(std::uint32_t sequence) {
    baseline_ = sequence;
    watching_ = true;
  }
  void stop() { watching_ = false; }
  bool watching() const { return watching_; }

  // Right after a CLIPWRITE closed the clipboard.
  void own_write(std::uint32_t sequence) { own_write_ = sequence; }

  // A timer tick: the CLIPCHANGE line when the number moved since the last report.
  std::optional<std::string> tick(std::uint32_t sequence);

 private:
  bool watching_ = false;
  std::uint32_t baseline_ = 0;
  std::optional<std::uint32_t> own_write_;  // none before the first write
};

}  // namespace vorlix::services::clipboard
