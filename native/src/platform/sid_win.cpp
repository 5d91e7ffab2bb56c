/*
 * Copies a user SID out of a process token into plain bytes, so it outlives the token and the
 * query buffer, and compares two such copies after checking each one's form and length.
 */
#include "platform/sid.h"

#include <windows.h>

#include "platform/win_handle.h"

namespace vorlix::platform {

sid_bytes process_user_sid(void* process) {
  win::unique_handle token;
  if (!OpenProcessToken(static_cast<HANDLE>(process), TOKEN_QUERY, token.put())) return {};
  DWORD size = 0;
  // This call is expected to fail; it only reports the size needed, and size stays 0 if it cannot.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size < sizeof(TOKEN_USER)) return {};
  // TOKEN_USER holds a pointer, so the buffer must be pointer-aligned.
  std::vector<void*> buffer((size + sizeof(void*) - 1) / sizeof(void*));
  // Passes the byte count, not the rounded capacity: with 8-byte pointers, 44 bytes take six
  // slots, 48 bytes.
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (sid == nullptr || !IsValidSid(sid)) return {};
  const DWORD length = GetLengthSid(sid);
  const auto* bytes = static_cast<const unsigned char*>(sid);
  return sid_bytes(bytes, bytes + length);
}

sid_bytes own_user_sid() { return process_user_sid(GetCurrentProcess()); }

bool same_sid(const sid_bytes& a, const sid_bytes& b) {
  // Two failed lookups are both empty and must not count as the same user.
  if (a.empty() || b.empty() || a.size() != b.size()) return false;
  // EqualSid reads past the header, so both must be well-formed and fit their buffers.
  auto fits = [](const sid_bytes& s) {
    PSID p = const_cast<unsigned char*>(s.data());
    // The 8 bytes cover the fixed header that IsValidSid and GetLengthSid read; five
    // sub-authorities make the length 8 + 5 * 4 = 28.
    return s.size() >= 8 && IsValidSid(p) && GetLengthSid(p) == s.size();
  };
  if (!fits(a) || !fits(b)) return false;
  return EqualSid(const_cast<unsigned char*>(a.data()), const_cast<unsigned char*>(b.data())) != FALSE;
}

}  // namespace vorlix::platform
