// The system's URL handler replaced by a recorder (programs/url_recorder.cpp) for the
// life of a test: the prefix's open commands of the given schemes run the recorder, which
// appends each URL it is asked to open to a file. Prefix-wide: only *_serial_test.cpp
// files may use it.
#pragma once
#include <windows.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "launch_fixture.h"

namespace vorlix::testing {

// Replaces a scheme's open command and puts the old one back.
class open_command_override {
 public:
  open_command_override(const wchar_t* scheme, const std::wstring& command)
      : key_(std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command") {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
      wchar_t buf[1024];
      DWORD size = sizeof buf;
      DWORD type = 0;
      if (RegQueryValueExW(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
          type == REG_SZ)
        old_ = std::wstring(buf, size / sizeof(wchar_t)).c_str();
      RegCloseKey(k);
    }
    set(command);
  }
  ~open_command_override() {
    if (old_) set(*old_);
  }

 private:
  void set(const std::wstring& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
      return;
    RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
  }
  std::wstring key_;
  std::optional<std::wstring> old_;
};

inline std::string read_all(const std::wstring& path) {
  std::ifstream in(utf8_of(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The prefix's open commands of `schemes` point at the recorder; `file` is its record.
struct url_recorder {
  explicit url_recorder(std::initializer_list<const wchar_t*> schemes)
      : file(fresh_dir(L"urls") + L"\\urls.txt") {
    const std::wstring command = L"\"" + peer::beside_me(L"url_recorder.exe") + L"\" \"%1\"";
    for (const wchar_t* scheme : schemes) overrides.emplace_back(std::make_unique<open_command_override>(scheme, command));
  }
  // The environment a launcher needs so the recorder finds its file.
  std::pair<std::wstring, std::wstring> env() const { return {L"VORLIX_TEST_URL_RECORD", file}; }
  std::string seen() const { return read_all(file); }
  // Waits until something was recorded (or the time is up).
  std::string wait_for_any(DWORD timeout_ms = 10000) const {
    ULONGLONG end = GetTickCount64() + timeout_ms;
    std::string s = seen();
    while (s.empty() && GetTickCount64() < end) {
      Sleep(40);
      s = seen();
    }
    return s;
  }

  std::wstring file;
  std::vector<std::unique_ptr<open_command_override>> overrides;
};

}  // namespace vorlix::testing
