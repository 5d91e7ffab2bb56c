// The normal and headless launches. Both end the process with exit code 0 on an orderly
// end and return 1 or 3 on the start-up failures.
#pragma once

#include <windows.h>

namespace vorlix::core {

int launch();           // common steps, then normal or headless (reads config())
int normal_launch();    // after the common steps: engine, main window, message loop
int headless_launch();  // after the common steps: hidden host window, message loop

}  // namespace vorlix::core

namespace vorlix::core {

// Reads the environment into the configuration once and hands the engine and the
// window procedures what they take from it.
struct launch_config;
void configure(launch_config& cfg);

// The headless start-up before the theme report and the reader: the hidden host window
// (returned; null when it could not be made) and the start-up steps.
HWND headless_startup(const launch_config& cfg);

// Starts the wire reader thread over the command table and the registered handlers.
void start_reader();

}  // namespace vorlix::core
