// The process-tool runs of the executable. Each returns the process exit code.
#pragma once

namespace vorlix::tools {

int spawn_mode(int argc, char** argv);    // --spawn <exe> [args...]
int run_mode(int argc, char** argv);      // --run <exe> [args...]
int open_mode(int argc, char** argv);     // --open <pipe> <exe> [target]
int handoff_mode(int argc, char** argv);  // --handoff <pipe> <message>
int embed_icon(const char* exe, const char* png);  // --embed-icon <exe> <png>

}  // namespace vorlix::tools
