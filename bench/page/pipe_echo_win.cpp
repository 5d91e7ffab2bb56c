/*
 * Launches an echo client that connects to this object's pipe, then times lines sent to it until
 * their echoes return, singly or in bulk; start must succeed before either measurement.
 */
#include "pipe_echo.h"

#include <thread>

#include "page_side.h"

namespace vorlix::bench {

namespace {

constexpr DWORD wait_ms = 60000;

}  // namespace

bool pipe_echo::start(std::string* error) {
  peer::launch how;
  how.exe = peer::beside_me(L"bench_wire.exe");
  how.args = {L"--echo", server_.name()};
  process_ = std::make_unique<peer::child>(how);
  if (!process_->ok() || !server_.accept(wait_ms, process_.get())) {
    *error = "the echo client (bench_wire.exe --echo) did not connect";
    return false;
  }
  return true;
}

void pipe_echo::stop() {
  // Closed before the wait, so the child is not waited for while its connection is still open.
  server_.close();
  if (process_) process_->wait(wait_ms);
  process_.reset();
}

bool pipe_echo::round_trips(int count, std::vector<double>* samples_ms) {
  samples_ms->clear();
  for (int i = 0; i < count; ++i) {
    double t0 = steady_ms();
    if (!server_.write_line("RET " + std::to_string(++next_) + " 0 1") || !server_.read_line(wait_ms)) return false;
    samples_ms->push_back(steady_ms() - t0);
  }
  return true;
}

bool pipe_echo::burst(int count, double* rate) {
  std::string bytes;
  // Numbering continues across calls: after three round trips on a new object, a burst begins at
  // RET 4.
  for (int i = 0; i < count; ++i) bytes += "RET " + std::to_string(++next_) + " 0 1\n";
  double t0 = steady_ms();
  bool wrote = true;
  // Writing everything before reading could fill the pipe both ways and leave each side blocked on
  // the other.
  std::thread writer([&] { wrote = server_.write(bytes); });
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) ok = server_.read_line(wait_ms).has_value();
  double elapsed = steady_ms() - t0;
  // The join makes wrote final before it is read; elapsed is already taken, so joining is not
  // timed.
  writer.join();
  *rate = count / (elapsed / 1000);
  return ok && wrote;
}

}  // namespace vorlix::bench
