// Replies to the main window's page calls; UI thread.
#pragma once
#include <string_view>

namespace vorlix::bridge {

// Settles the page promise of `id`. Replies that arrive in one run of reply commands reach
// the page as one script, each settling its own promise in arrival order, before anything
// else of the UI thread's gets its turn.
void settle_main_reply(std::string_view id, int error, std::string_view json);

}  // namespace vorlix::bridge
