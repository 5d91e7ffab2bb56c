// libFuzzer over the texts a backend hands to the notification, dialog and clipboard
// cores: toast XML (no text may change its structure), the action reply line (one line,
// three fields), the HTML clipboard offsets, base64 and the file-type filter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/clipboard/html_format.h"
#include "services/clipboard/image_source.h"
#include "services/dialogs/file_types.h"
#include "services/dialogs/script_dialogs.h"
#include "services/notifications/notify_events.h"
#include "services/notifications/toast_actions.h"
#include "services/notifications/toast_xml.h"

namespace n = vorlix::services::notifications;
namespace c = vorlix::services::clipboard;
namespace d = vorlix::services::dialogs;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::size_t count(std::string_view s, char ch) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), ch)); }

// The same structure with harmless texts: the markup characters must match one for one.
std::string reference_xml(const n::toast_content& in) {
  std::string actions = "[";
  for (const auto& a : n::parse_actions(in.actions))
    actions += std::string("{\"id\":\"i\",\"reply\":") + (a.reply ? "true" : "false") + "},";
  actions += "]";
  return n::toast_xml({in.title.empty() ? "" : "t", in.body.empty() ? "" : "b", in.subtitle.empty() ? "" : "s",
                       in.sound, actions});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // Fields split at NUL bytes: title, body, subtitle, actions, the rest.
  std::string_view f[5];
  std::string_view rest = all;
  for (int i = 0; i < 4; ++i) {
    std::size_t z = rest.find('\0');
    f[i] = rest.substr(0, z);
    rest = z == std::string_view::npos ? std::string_view() : rest.substr(z + 1);
  }
  f[4] = rest;

  const n::toast_content in{f[0], f[1], f[2], !f[4].empty() && f[4][0] == '1', f[3]};
  const std::string xml = n::toast_xml(in), ref = reference_xml(in);
  for (char ch : {'<', '>', '"'}) check(count(xml, ch) == count(ref, ch));
  check(xml.find("]]>") == std::string::npos);

  const std::string line = n::notifyaction_line("id", "act", all);
  check(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
  check(count(line, '\t') == 2);

  const std::string html = c::html_clipboard_text(f[0]);
  check(html.size() == 105 + 32 + f[0].size() + 32);
  check(html.compare(137, f[0].size(), f[0]) == 0);

  if (auto bytes = c::base64_decode(all, 1u << 16)) check(!bytes->empty() && bytes->size() <= (1u << 16));
  (void)c::base64_text_of(all);
  auto types = d::file_types_of(f[1]);
  check(types.pattern.empty() == types.default_extension.empty());
  (void)d::script_dialog_caption(f[2], "App");
  return 0;
}
