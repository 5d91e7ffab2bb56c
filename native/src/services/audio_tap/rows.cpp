#include "services/audio_tap/rows.h"

#include "services/audio_tap/records.h"
#include "text/text.h"
#include "wire/row_parsing.h"

namespace vorlix::services::audio_tap {

using namespace wire::rows;

wire::command parse_stop(std::string_view, wire::builder&) { return audiotap_stop{}; }

wire::command parse_start(std::string_view l, wire::builder&) {
  auto [id, rest] = split_or_whole(l, "AUDIOTAP ");
  auto f = text::tab_split(rest);
  return audiotap_start{s(id), f[0], field(f, 1) == "1", f.size() > 2 ? text::wire_atoi(f[2]) : 80};
}

}  // namespace vorlix::services::audio_tap
