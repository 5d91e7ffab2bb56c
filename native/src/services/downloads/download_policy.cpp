/*
 * Maps the start-up setting's word to a policy by exact, case-sensitive comparison, so "Deny"
 * yields automatic.
 */
#include "services/downloads/download_policy.h"

namespace vorlix::services::downloads {

policy policy_of(std::string_view word) {
  if (word == "deny") return policy::deny;
  if (word == "ask") return policy::ask;
  return policy::automatic;
}

}  // namespace vorlix::services::downloads
