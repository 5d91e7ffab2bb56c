// Secrets in the Credential Manager. A secret's value never reaches a log line: nothing
// here writes to standard error.
//
// Before a service could hold a "/", every pair was stored as "service/account", so one
// such name may hold the secret of another pair (("a/b","c") and ("a","b/c") shared
// "a/b/c"). The credential's user name is the account it was written for; a credential
// whose user name shows it is another such pair's is neither read, replaced nor deleted.
#include <windows.h>
#include <wincred.h>

#include <optional>

#include "services/system/secret_request.h"
#include "services/system/system_commands.h"
#include "text/text.h"

namespace vorlix::services::system {

namespace {

void wipe(std::string& s) {
  if (!s.empty()) SecureZeroMemory(s.data(), s.size());
}

struct stored {
  std::string value;
  std::string user;
  ~stored() { wipe(value); }
};

// Nothing with `error` set: none there (ERROR_NOT_FOUND) or the read failed.
std::optional<stored> read_raw(const std::string& target, DWORD& error) {
  PCREDENTIALW cred = nullptr;
  error = 0;
  if (!CredReadW(text::utf8_to_utf16(target).c_str(), CRED_TYPE_GENERIC, 0, &cred)) {
    error = GetLastError();
    return std::nullopt;
  }
  std::optional<stored> out(std::in_place);
  out->value.assign(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize);
  if (cred->UserName) out->user = text::utf16_to_utf8(cred->UserName);
  if (cred->CredentialBlobSize) SecureZeroMemory(cred->CredentialBlob, cred->CredentialBlobSize);
  CredFree(cred);
  return out;
}

bool write_raw(const std::string& target, const std::string& account, const std::string& value) {
  std::wstring name = text::utf8_to_utf16(target);
  std::wstring user = text::utf8_to_utf16(account);
  CREDENTIALW cred{};
  cred.Type = CRED_TYPE_GENERIC;
  cred.TargetName = name.data();
  cred.CredentialBlobSize = static_cast<DWORD>(value.size());
  cred.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(value.data()));
  cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
  cred.UserName = user.data();
  return CredWriteW(&cred, 0) != FALSE;
}

bool delete_raw(const std::string& target) {
  return CredDeleteW(text::utf8_to_utf16(target).c_str(), CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND;
}

// The names a pair's secret may be under: its own, then (when different) the legacy one.
struct names {
  std::string own, legacy;
  explicit names(const secret_request& r)
      : own(credential_target(r.service, r.account)), legacy(legacy_target(r.service, r.account)) {}
  bool legacy_differs() const { return legacy != own; }
};

std::string read(const secret_request& r) {
  names n(r);
  DWORD error = 0;
  for (const std::string* target : {&n.own, &n.legacy}) {
    if (target == &n.legacy && !n.legacy_differs()) break;
    auto found = read_raw(*target, error);
    if (found && !other_pairs_secret(*target, found->user, r.account)) return secret_value_answer(found->value);
    if (!found && error != ERROR_NOT_FOUND) return secret_read_failed_answer;
  }
  return secret_value_answer(std::nullopt);
}

std::string write(const secret_request& r) {
  if (r.value.size() > secret_max_bytes) return secret_too_large_answer(r.value.size());
  names n(r);
  DWORD error = 0;
  if (!n.legacy_differs()) {
    // Our name may hold another pair's secret from before: move it to that pair's own name.
    auto found = read_raw(n.own, error);
    // (Unless that pair has written since: then this copy is stale.)
    if (found && other_pairs_secret(n.own, found->user, r.account)) {
      std::string moved = credential_target(*legacy_service(n.own, found->user), found->user);
      DWORD newer = 0;
      if (!read_raw(moved, newer) && newer == ERROR_NOT_FOUND && !write_raw(moved, found->user, found->value))
        return secret_write_failed_answer(GetLastError());
    }
  }
  if (!write_raw(n.own, r.account, r.value)) return secret_write_failed_answer(GetLastError());
  if (n.legacy_differs()) {
    auto old = read_raw(n.legacy, error);
    if (old && !other_pairs_secret(n.legacy, old->user, r.account)) delete_raw(n.legacy);
  }
  return secret_ok_answer;
}

std::string remove(const secret_request& r) {
  names n(r);
  DWORD error = 0;
  for (const std::string* target : {&n.own, &n.legacy}) {
    if (target == &n.legacy && !n.legacy_differs()) break;
    auto found = read_raw(*target, error);
    if (!found && error != ERROR_NOT_FOUND) return secret_delete_failed_answer;
    if (found && !other_pairs_secret(*target, found->user, r.account) && !delete_raw(*target))
      return secret_delete_failed_answer;
  }
  return secret_ok_answer;
}

}  // namespace

std::string run_secret(std::string_view rest) {
  secret_request r = parse_secret_request(rest);
  std::string answer;
  switch (r.op) {
    case secret_op::get: answer = read(r); break;
    case secret_op::set: answer = write(r); break;
    case secret_op::del: answer = remove(r); break;
    case secret_op::unknown: answer = unknown_op_answer; break;
  }
  wipe(r.value);
  return answer;
}

}  // namespace vorlix::services::system
