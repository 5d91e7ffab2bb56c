// System messages whose parameters point into the receiver's memory. The system sends
// them (and copies their data across processes); it never posts them. Anything on the
// desktop can post to our windows, so one of these arriving through the message queue is
// forged: it is turned into WM_NULL before any loop dispatches it (the main loop, nested
// loops and the system's modal loops alike).
#pragma once
#include <cstdint>

namespace vorlix::platform {

// True when a posted message with these parameters must not reach a window procedure.
bool refused_when_posted(unsigned message, std::intptr_t lparam);

// Installs the filter on the calling (UI) thread's message retrieval. Once per thread.
void install_posted_message_filter();

}  // namespace vorlix::platform
