// User SIDs of processes, as plain bytes, and their comparison. Windows only.
#pragma once
#include <vector>

namespace vorlix::platform {

using sid_bytes = std::vector<unsigned char>;

// The token user SID of a process (`process` is a HANDLE with query access); empty on failure.
sid_bytes process_user_sid(void* process);
// The token user SID of this process; empty on failure.
sid_bytes own_user_sid();

// Same user: both non-empty, valid, of equal length, and EqualSid agrees.
bool same_sid(const sid_bytes& a, const sid_bytes& b);

}  // namespace vorlix::platform
