// --handoff: one raw message to a running instance, exactly as given.
#include <string>

#include "tools/modes.h"
#include "wire/link.h"

namespace vorlix::tools {

int handoff_mode(int argc, char** argv) {
  if (argc < 4) return 1;
  std::string message = argv[3];
  message += '\n';
  return wire::handoff_write(argv[2], message);
}

}  // namespace vorlix::tools
