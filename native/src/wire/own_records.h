// The wire reader's own records: an immediate GOT reply, and the pipe lock.
#pragma once
#include <string>

namespace vorlix::wire::cmd {

struct reply {
  std::string id, payload;
  bool operator==(const reply&) const = default;
};
struct pipelock {
  std::string name;
  bool operator==(const pipelock&) const = default;
};

}  // namespace vorlix::wire::cmd
