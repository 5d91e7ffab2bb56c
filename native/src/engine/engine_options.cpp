/*
 * Keeps one process-wide set of engine options, replaced as a whole by the setter and read by
 * reference.
 */
#include "webview/detail/engine_options.h"

#include <utility>

namespace webview::detail {

namespace {
engine_options& stored() {
  static engine_options options;
  return options;
}
}  // namespace

void set_engine_options(engine_options options) { stored() = std::move(options); }
const engine_options& current_engine_options() { return stored(); }

}  // namespace webview::detail
