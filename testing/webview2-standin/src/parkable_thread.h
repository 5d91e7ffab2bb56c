// Threads of the stand-in that a FreeLibrary can stop without waiting for their exit.
//
// A thread cannot be joined under the loader lock (its exit needs that lock), and once the
// DLL is unmapped it must never run a DLL instruction again. So a thread made here never
// returns through DLL code: when its body returns it parks itself with one atomic
// SignalObjectAndWait(parked, never_signalled) and sleeps until the process ends.
//
// A body must return soon after `stop` (a manual-reset event shared by every such thread)
// is signalled: wait on it together with the thread's own I/O (overlapped pipe I/O,
// WSAEventSelect for a socket), or give start() an `interrupt` that cancels a blocking
// call (CancelIoEx on a handle, closesocket). A body that ends on its own also parks, so
// its thread stays asleep for the rest of the process: start one only for work that lasts.
#pragma once

#include <windows.h>

#include <functional>

namespace vorlix::standin::parkable_thread {

using body = std::function<void(HANDLE stop)>;

// Runs fn on a new thread; interrupt (optional) is called from stop_all on the unloading
// thread, under the loader lock, and must not block. False when stopping already began or
// no thread could be made.
bool start(body fn, std::function<void()> interrupt = {});

// True once stop_all began.
bool stopping();

// At DLL_PROCESS_DETACH: signals stop, runs the interrupts, and waits up to ms for every
// thread to park. A thread that did not is terminated: one made just before the free that
// still waits for the loader lock to start (it has run nothing of the DLL), or a body that
// ignored the stop. Returns how many of the latter there were.
int stop_all(DWORD ms);

}  // namespace vorlix::standin::parkable_thread
