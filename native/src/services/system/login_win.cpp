// The start-up entry: one value under the user's Run key.
#include <windows.h>

#include "services/system/login_request.h"
#include "services/system/system_commands.h"
#include "text/text.h"

namespace vorlix::services::system {

namespace {

constexpr const wchar_t* run_key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Owns one registry handle and closes it on every way out of the scope. Copying is deleted because
// two owners would close the same handle twice.
struct reg_key {
  HKEY h = nullptr;
  reg_key() = default;
  reg_key(const reg_key&) = delete;
  reg_key& operator=(const reg_key&) = delete;
  ~reg_key() {
    if (h) RegCloseKey(h);
  }
};

login_status apply(HKEY key, const login_request& r, const std::wstring& name) {
  switch (r.op) {
    case login_op::get:
      // Asks only whether the value exists, so no buffer is passed and the stored command is not
      // compared with the requested path.
      return RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS
                 ? login_status::enabled
                 : login_status::disabled;
    case login_op::enable: {
      std::wstring data = text::utf8_to_utf16(login_value_data(r.path));
      // The registry counts bytes and wants the terminator included: 10 characters give (10 + 1) *
      // 2 = 22.
      DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
      return RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes) ==
                     ERROR_SUCCESS
                 ? login_status::enabled
                 : login_status::unsupported;
    }
    case login_op::disable:
      RegDeleteValueW(key, name.c_str());
      return login_status::disabled;
    case login_op::unknown:
      break;
  }
  return login_status::unsupported;
}

}  // namespace

std::string run_login(std::string_view rest, std::string_view title) {
  login_request r = parse_login_request(rest);
  // Checked for every operation, "get" and "set 0" too, so an unusable path is answered before the
  // registry is touched.
  if (!login_path_usable(r.path)) return login_answer(login_status::unsupported);
  std::wstring name = text::utf8_to_utf16(login_value_name(title));
  reg_key key;
  // Opens the key, or creates it when the user has none yet. The access rights cover what apply
  // does: query, set and delete a value.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, run_key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                      nullptr, &key.h, nullptr) != ERROR_SUCCESS)
    return login_answer(login_status::unsupported);
  return login_answer(apply(key.h, r, name));
}

}  // namespace vorlix::services::system
