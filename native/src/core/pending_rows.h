// Rows whose feature has no handler yet, as data: a record of one of these is dropped
// by the dispatcher (with a debug line). A test holds every other row to a handler, so
// nothing can silently do nothing. A feature takes its tokens off when it registers.
#pragma once
#include <span>
#include <string_view>

namespace vorlix::core {

std::span<const std::string_view> pending_rows();

}  // namespace vorlix::core
