/*
 * Keeps the single application_facts object, built with its defaults on first use.
 */
#include "windows/application.h"

namespace vorlix::windows {

application_facts& application() {
  static application_facts facts;
  return facts;
}

}  // namespace vorlix::windows
