#include "parkable_thread.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace vorlix::standin::parkable_thread {

namespace {

struct entry {
  body fn;
  std::function<void()> interrupt;
  HANDLE parked = nullptr;  // set by the thread as it parks
  HANDLE thread = nullptr;
  std::atomic<bool> started{false};  // its body was entered
};

struct registry {
  std::mutex lock;
  std::vector<std::unique_ptr<entry>> threads;
  HANDLE stop = nullptr;   // manual reset
  HANDLE never = nullptr;  // never signalled: what parked threads wait on
  bool stopping = false;
};

// Never destroyed: a parked thread's events must outlive the DLL's static destructors.
registry& reg() {
  static auto* r = new registry();
  return *r;
}

DWORD WINAPI run(void* p) {
  auto* e = static_cast<entry*>(p);
  e->started = true;
  e->fn(reg().stop);
  // One call, no return: nothing of the DLL runs after the unloader sees `parked`.
  SignalObjectAndWait(e->parked, reg().never, INFINITE, FALSE);
  return 0;
}

}  // namespace

bool start(body fn, std::function<void()> interrupt) {
  registry& r = reg();
  std::lock_guard guard(r.lock);
  if (r.stopping) return false;
  if (!r.stop) r.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!r.never) r.never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto e = std::make_unique<entry>();
  e->fn = std::move(fn);
  e->interrupt = std::move(interrupt);
  e->parked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!r.stop || !r.never || !e->parked) {
    if (e->parked) CloseHandle(e->parked);
    return false;
  }
  e->thread = CreateThread(nullptr, 0, run, e.get(), 0, nullptr);
  if (!e->thread) {
    CloseHandle(e->parked);
    return false;
  }
  r.threads.push_back(std::move(e));
  return true;
}

bool stopping() {
  registry& r = reg();
  std::lock_guard guard(r.lock);
  return r.stopping;
}

int stop_all(DWORD ms) {
  registry& r = reg();
  std::vector<entry*> threads;
  {
    std::lock_guard guard(r.lock);
    r.stopping = true;
    for (auto& e : r.threads) threads.push_back(e.get());
  }
  if (r.stop) SetEvent(r.stop);
  for (entry* e : threads)
    if (e->interrupt) e->interrupt();
  const ULONGLONG until = GetTickCount64() + ms;
  int terminated = 0;
  for (entry* e : threads) {
    ULONGLONG now = GetTickCount64();
    DWORD left = now < until ? static_cast<DWORD>(until - now) : 0;
    if (WaitForSingleObject(e->parked, left) == WAIT_OBJECT_0) continue;
    // Made just before the free, a thread may still wait for the loader lock to start:
    // it has run nothing of the DLL and never will.
    TerminateThread(e->thread, 1);
    WaitForSingleObject(e->thread, 1000);
    if (e->started) ++terminated;
  }
  return terminated;
}

}  // namespace vorlix::standin::parkable_thread
