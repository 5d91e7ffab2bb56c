// Secrets in the Credential Manager. A secret's value never reaches a log line: nothing
// here writes to standard error.
#include <windows.h>
#include <wincred.h>

#include "services/system/secret_request.h"
#include "services/system/system_commands.h"
#include "text/text.h"

namespace vorlix::services::system {

namespace {

// SecureZeroMemory is used because a plain memset on a string about to die may be optimized away.
void wipe(std::string& s) {
  if (!s.empty()) SecureZeroMemory(s.data(), s.size());
}

std::string read(const std::wstring& target) {
  PCREDENTIALW cred = nullptr;
  // A missing credential is a normal answer with null; other errors are reported as a failed read.
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred))
    return GetLastError() == ERROR_NOT_FOUND ? secret_value_answer(std::nullopt) : secret_read_failed_answer;
  // The blob has no terminator, so its size sets the length. It must be copied before CredFree
  // releases it.
  std::string value(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize);
  CredFree(cred);
  std::string answer = secret_value_answer(value);
  wipe(value);
  return answer;
}

std::string write(const std::wstring& target, const std::string& account, const std::string& value) {
  // The limit counts UTF-8 bytes, not characters: 2560 passes and 2561 is refused.
  if (value.size() > secret_max_bytes) return secret_too_large_answer(value.size());
  // CREDENTIALW takes non-const pointers, so name and user get writable copies, which must live
  // until CredWriteW returns.
  std::wstring target_copy = target;
  std::wstring user = text::utf8_to_utf16(account);
  CREDENTIALW cred{};
  cred.Type = CRED_TYPE_GENERIC;
  cred.TargetName = target_copy.data();
  cred.CredentialBlobSize = static_cast<DWORD>(value.size());
  cred.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(value.data()));
  // Keeps the credential for this user's later sessions on this machine, not just the current one.
  cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
  cred.UserName = user.data();
  if (!CredWriteW(&cred, 0)) return secret_write_failed_answer(GetLastError());
  return secret_ok_answer;
}

std::string remove(const std::wstring& target) {
  // Deleting a credential that is not there counts as success, so "del" can be repeated.
  if (CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND) return secret_ok_answer;
  return secret_delete_failed_answer;
}

}  // namespace

std::string run_secret(std::string_view rest) {
  secret_request r = parse_secret_request(rest);
  std::wstring target = text::utf8_to_utf16(credential_target(r.service, r.account));
  std::string answer;
  switch (r.op) {
    // The cases set the answer instead of returning it, so that each one reaches the wipe of the
    // request's value below.
    case secret_op::get: answer = read(target); break;
    case secret_op::set: answer = write(target, r.account, r.value); break;
    case secret_op::del: answer = remove(target); break;
    case secret_op::unknown: answer = unknown_op_answer; break;
  }
  wipe(r.value);
  return answer;
}

}  // namespace vorlix::services::system
