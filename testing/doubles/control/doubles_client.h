// The test's side of the doubles: registering the DLL under a system class for the life of
// a test (the previous registration comes back afterwards) and reading what the doubles
// journalled. Prefix-wide: only serial tests register.
#pragma once
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vorlix::doubles {

inline std::wstring doubles_dll() {
  std::string path = VORLIX_DOUBLES_DLL;
  return std::wstring(path.begin(), path.end());
}

// One registry value, put back (or removed) when the object goes.
class registry_value_override {
 public:
  registry_value_override(HKEY root, std::wstring key, const wchar_t* name, const std::wstring& value)
      : root_(root), key_(std::move(key)), name_(name ? name : L"") {
    HKEY k = nullptr;
    if (RegOpenKeyExW(root_, key_.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
      key_existed_ = true;
      wchar_t buf[2048];
      DWORD size = sizeof buf - sizeof(wchar_t), type = 0;
      if (RegQueryValueExW(k, value_name(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
          (type == REG_SZ || type == REG_EXPAND_SZ)) {
        buf[size / sizeof(wchar_t)] = L'\0';
        old_ = std::wstring(buf);
        old_type_ = type;
      }
      RegCloseKey(k);
    }
    ok_ = set(value, REG_SZ);
  }
  ~registry_value_override() {
    if (old_) {
      set(*old_, old_type_);
      return;
    }
    HKEY k = nullptr;
    if (RegOpenKeyExW(root_, key_.c_str(), 0, KEY_WRITE, &k) == ERROR_SUCCESS) {
      RegDeleteValueW(k, value_name());
      RegCloseKey(k);
    }
    if (!key_existed_) RegDeleteKeyW(root_, key_.c_str());
  }
  registry_value_override(const registry_value_override&) = delete;
  registry_value_override& operator=(const registry_value_override&) = delete;
  bool ok() const { return ok_; }

 private:
  const wchar_t* value_name() const { return name_.empty() ? nullptr : name_.c_str(); }
  bool set(const std::wstring& value, DWORD type) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS)
      return false;
    LONG r = RegSetValueExW(k, value_name(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
    return r == ERROR_SUCCESS;
  }
  HKEY root_;
  std::wstring key_, name_;
  bool key_existed_ = false, ok_ = false;
  std::optional<std::wstring> old_;
  DWORD old_type_ = REG_SZ;
};

// An in-process class served by the doubles, registered as Windows registers it:
// HKLM\Software\Classes\CLSID\{clsid}\InprocServer32 = the DLL, ThreadingModel.
struct registered_class {
  registered_class(const wchar_t* clsid, const wchar_t* threading = L"Apartment")
      : server(HKEY_LOCAL_MACHINE, key(clsid), nullptr, doubles_dll()),
        model(HKEY_LOCAL_MACHINE, key(clsid), L"ThreadingModel", threading) {}
  bool ok() const { return server.ok() && model.ok(); }
  static std::wstring key(const wchar_t* clsid) {
    return std::wstring(L"Software\\Classes\\CLSID\\") + clsid + L"\\InprocServer32";
  }
  registry_value_override server, model;
};

// A Windows Runtime class served by the doubles, registered as RoGetActivationFactory
// finds it: HKLM\Software\Microsoft\WindowsRuntime\ActivatableClassId\<name>, DllPath.
struct registered_runtime_class {
  explicit registered_runtime_class(const std::wstring& class_name)
      : name(class_name),
        path(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\" + class_name, L"DllPath",
             doubles_dll()) {}
  bool ok() const { return path.ok(); }
  std::wstring name;
  registry_value_override path;
};

// One request to the doubles inside process `pid` (their control pipe); the answer, or
// nothing when no double there answers in time.
inline std::optional<std::string> ask_doubles(DWORD pid, const std::string& request, DWORD timeout_ms = 10000) {
  const std::wstring name = L"\\\\.\\pipe\\vorlix-doubles-" + std::to_wstring(pid);
  ULONGLONG end = GetTickCount64() + timeout_ms;
  std::string answer(65536, '\0');
  for (;;) {
    DWORD n = 0;
    if (CallNamedPipeW(name.c_str(), const_cast<char*>(request.data()), static_cast<DWORD>(request.size()), answer.data(),
                       static_cast<DWORD>(answer.size()), &n, 2000)) {
      answer.resize(n);
      return answer;
    }
    if (GetTickCount64() >= end) return std::nullopt;
    Sleep(30);
  }
}

// The file the doubles journal to (VORLIX_DOUBLES_LOG); the test may add its own marks.
struct journal_file {
  std::wstring path;

  std::vector<std::string> lines() const {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
  void mark(const std::string& text) const {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::app);
    out << "test " << text << "\n";
  }
  // The lines once `done` holds for them, or as they are when the time is up.
  std::vector<std::string> wait_for(const std::function<bool(const std::vector<std::string>&)>& done,
                                    DWORD timeout_ms = 10000) const {
    ULONGLONG end = GetTickCount64() + timeout_ms;
    std::vector<std::string> seen = lines();
    while (!done(seen) && GetTickCount64() < end) {
      Sleep(30);
      seen = lines();
    }
    return seen;
  }
  std::pair<std::wstring, std::wstring> env() const { return {L"VORLIX_DOUBLES_LOG", path}; }
};

// Lines starting with `prefix`, in order.
inline std::vector<std::string> starting_with(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace vorlix::doubles
