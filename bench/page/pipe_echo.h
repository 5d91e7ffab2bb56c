// The pipe's own share of a page call: the wire benchmark's echo client on a pipe of the
// same kind, timed here between the page batches, so every run can print the floor a
// backend in a process of its own allows (the ceiling plus one pipe round trip; the
// ceiling's rate and the pipe's pipelined rate in series).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "peer/peer.h"

namespace vorlix::bench {

class pipe_echo {
 public:
  bool start(std::string* error);
  void stop();
  // `count` round trips of a RET-sized line one at a time; every round trip in ms.
  bool round_trips(int count, std::vector<double>* samples_ms);
  // `count` lines written at once while the echoes are read; lines per second.
  bool burst(int count, double* rate);

 private:
  peer::pipe_server server_;
  std::unique_ptr<peer::child> process_;
  int next_ = 0;
};

}  // namespace vorlix::bench
