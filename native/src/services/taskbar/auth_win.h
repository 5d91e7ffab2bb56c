// AUTH: the system's user-consent verifier. UI thread; the verifier's callbacks arrive on
// Windows Runtime threads.
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::taskbar {

// Answers {"ok":true} only for a completed, successful verification; exactly once.
void verify_user(const std::string& id, std::string_view reason_utf8);

}  // namespace vorlix::services::taskbar
