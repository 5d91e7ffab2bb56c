// Commands the wire reader thread carries out itself, and the thread's start.
#pragma once
#include "wire/commands.h"

namespace vorlix::wire {

// Starts the reader thread and detaches it. It ends when the pipe fails or ends, after
// posting the quit closure.
void start_reader_thread();

// Reader-side rows take effect here; every other record is posted to the UI thread.
void dispatch(command&& c);

// The quit closure: ends the UI message loop (engine terminate, or WM_QUIT with 0).
void post_quit();

// The audio tap, run on the reader thread; both block it while a previous tap ends.
void audiotap_start(const cmd::audiotap_start& request);
void audiotap_stop();

}  // namespace vorlix::wire
