// Cuts the pipe's byte stream into wire lines. A CR before the LF stays in the line.
// One line may not grow past the bound: the rest of an overlong line is skipped up to its
// LF without being kept, so a backend that never sends an LF cannot exhaust memory.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vorlix::wire {

class line_assembler {
 public:
  // Large scripts and clipboard images travel as single lines.
  static constexpr std::size_t default_max_line = std::size_t{256} << 20;

  explicit line_assembler(std::size_t max_line = default_max_line) : max_(max_line) {}

  // Calls on_line(std::string_view) for every complete line and on_overlong(std::size_t)
  // once for every line that was dropped, with the number of bytes it had when it was cut.
  template <class OnLine, class OnOverlong>
  void feed(std::string_view bytes, OnLine&& on_line, OnOverlong&& on_overlong) {
    while (!bytes.empty()) {
      std::size_t lf = bytes.find('\n');
      std::string_view part = bytes.substr(0, lf);
      if (skipping_) {
        if (lf == std::string_view::npos) return;
        skipping_ = false;
      } else if (buffer_.size() + part.size() > max_) {
        on_overlong(buffer_.size() + part.size());
        buffer_.clear();
        buffer_.shrink_to_fit();
        if (lf == std::string_view::npos) {
          skipping_ = true;
          return;
        }
      } else if (lf == std::string_view::npos) {
        buffer_.append(part);
        return;
      } else if (buffer_.empty()) {
        on_line(part);  // the common case: a whole line inside one read, no copy
      } else {
        buffer_.append(part);
        on_line(std::string_view(buffer_));
        buffer_.clear();
      }
      bytes.remove_prefix(lf + 1);
    }
  }

  std::size_t pending() const { return buffer_.size(); }
  bool skipping() const { return skipping_; }

 private:
  std::size_t max_;
  std::string buffer_;
  bool skipping_ = false;
};

}  // namespace vorlix::wire
