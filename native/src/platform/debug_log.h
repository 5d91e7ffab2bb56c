// The one writer of debug-only diagnostic lines (VORLIX_LAUNCHER_DEBUG). The flag is set
// once by the launch configuration; before that, nothing is printed.
#pragma once
#include <atomic>

namespace vorlix::platform {

inline std::atomic<bool> debug_enabled{false};

inline bool debugging() { return debug_enabled.load(std::memory_order_relaxed); }

// printf-style; the caller ends the line with '\n'.
void debug_line(const char* format, ...)
#if defined(__MINGW_PRINTF_FORMAT)
    // mingw's C++ library prints through its own printf, which knows %zu and %lld
    __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace vorlix::platform
