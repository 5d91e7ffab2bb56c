// The client shim a window's pages get: as it is where no rules apply to the window,
// otherwise guarded so that only pages the rules give calls see window.vorl.
#pragma once
#include <string>
#include <string_view>

#include "bridge/policy/policy_book.h"

namespace vorlix::bridge {

// The guard's lists as a JavaScript array literal: [process list or null, window list or null].
std::string calls_patterns_literal(const policy::policy_book& book, std::string_view window);

std::string client_shim_for(const policy::policy_book& book, std::string_view window);

}  // namespace vorlix::bridge
