#pragma once

namespace vorlix::core::quit {

// The quit closure the reader posts when the pipe ends.
void post_quit();

}  // namespace vorlix::core::quit
