/*
 * Keeps one process-wide record in a function-local static, built on first use, so a read before
 * the setter sees empty strings.
 */
#include "webviews/launch_facts.h"

namespace vorlix::webviews {

namespace {

launch_facts& facts() {
  static launch_facts f;
  return f;
}

}  // namespace

void set_launch_facts(launch_facts f) { facts() = std::move(f); }
const launch_facts& current_launch_facts() { return facts(); }

}  // namespace vorlix::webviews
