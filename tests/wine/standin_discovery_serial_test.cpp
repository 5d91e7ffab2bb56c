// The launcher finds the stand-in both ways a real runtime is found: as WebView2Loader.dll
// beside the executable, and as a registered runtime (HKLM first, then HKCU, build 1150 or
// newer). The control channel tells which entry point and which DLL served it.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "peer/peer.h"
#include "standin_client.h"

namespace st = vorlix::standin;
namespace peer = vorlix::peer;

namespace {

std::wstring temp_folder(const std::wstring& name) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring dir = std::wstring(tmp) + L"standin-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

// A copy of the launcher in its own folder, so a loader beside it is seen by it alone.
std::wstring launcher_copy(const std::wstring& dir) {
  std::wstring exe = dir + L"\\vorlix-launcher.exe";
  CopyFileW(peer::beside_me(L"vorlix-launcher.exe").c_str(), exe.c_str(), FALSE);
  return exe;
}

struct run_result {
  bool connected = false;
  st::json::value environment;  // the first environment the launcher created
  DWORD exit_code = 9999;
  std::string err;
};

run_result run_launcher(const std::wstring& exe, const std::wstring& path_prefix = {}) {
  run_result out;
  peer::pipe_server pipe;
  peer::launch how;
  how.exe = exe;
  how.args = {L"https://app.test/", pipe.name()};
  if (!path_prefix.empty()) {
    wchar_t path[8192] = {};
    GetEnvironmentVariableW(L"PATH", path, 8192);
    how.set_env = {{L"PATH", path_prefix + L";" + path}};
  }
  how.unset_env = {L"VORLIX_STANDIN_ENV", L"VORLIX_STANDIN_CONTROLLER", L"VORLIX_NO_MAIN_WINDOW"};
  peer::child launcher(how);
  if (!launcher.ok()) return out;
  // A fresh copy's first start under Wine can take long on a loaded machine.
  out.connected = pipe.accept(60000, &launcher);
  if (out.connected) {
    // The channel opens with the first environment; a launcher that gives up never has one.
    std::optional<st::client> c;
    for (ULONGLONG until = GetTickCount64() + 20000; !c && launcher.running() && GetTickCount64() < until;)
      c = st::client::connect(launcher.pid(), 200);
    if (c) out.environment = c->call(R"({"op":"environments"})")["environments"][0];
    pipe.write_line("QUIT");
  }
  if (auto code = launcher.wait(20000)) out.exit_code = *code;
  out.err = launcher.err();
  return out;
}

std::string utf8(const std::wstring& w) { return peer::to_utf8(w); }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

class StandinDiscovery : public ::testing::Test {
 protected:
  void SetUp() override {
    // No leftovers from an earlier run decide the outcome.
    st::unregister_runtime(HKEY_LOCAL_MACHINE);
    st::unregister_runtime(HKEY_CURRENT_USER);
  }
};

TEST_F(StandinDiscovery, LoaderBesideTheExecutable) {
  std::wstring dir = temp_folder(L"loader");
  std::wstring exe = launcher_copy(dir);
  ASSERT_TRUE(st::place_loader(dir));
  run_result r = run_launcher(exe);
  ASSERT_TRUE(r.connected) << r.err;
  EXPECT_EQ(r.environment["entry"].str(), "loader") << r.environment.dump();
  EXPECT_EQ(lower(r.environment["module"].str()), lower(utf8(dir + L"\\WebView2Loader.dll")));
  EXPECT_EQ(r.exit_code, 0u) << r.err;
}

// The launcher works in %TEMP%, where anyone can leave a DLL: a loader there, or on PATH,
// is never taken, and neither is a runtime registered under a relative folder.
TEST_F(StandinDiscovery, LoaderAndRuntimeAreNeverFoundBySearch) {
  std::wstring dir = temp_folder(L"alone");
  std::wstring exe = launcher_copy(dir);
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring temp(tmp);
  if (!temp.empty() && temp.back() == L'\\') temp.pop_back();
  std::wstring on_path = temp_folder(L"on-path");
  ASSERT_TRUE(st::place_loader(temp));
  ASSERT_TRUE(st::place_loader(on_path));
  std::wstring relative = L"standin-relative-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_FALSE(st::build_runtime_layout(temp + L"\\" + relative, L"121.0.1150.0").empty());

  {
    run_result r = run_launcher(exe, on_path);
    EXPECT_FALSE(r.connected && r.environment["entry"].str() == "loader") << r.environment.dump();
    EXPECT_EQ(r.exit_code, 1u) << r.err;
    EXPECT_NE(r.err.find("failed to create webview"), std::string::npos) << r.err;
  }
  {
    st::registered_runtime reg(HKEY_CURRENT_USER, relative + L"\\121.0.1150.0");
    ASSERT_TRUE(reg.ok());
    run_result r = run_launcher(exe);
    EXPECT_EQ(r.exit_code, 1u) << r.environment.dump() << r.err;
  }
  DeleteFileW((temp + L"\\WebView2Loader.dll").c_str());
}

TEST_F(StandinDiscovery, RegisteredRuntimeHklmFirstThenHkcuWithTheMinimumBuild) {
  std::wstring dir = temp_folder(L"registered");
  std::wstring exe = launcher_copy(dir);
  std::wstring root = temp_folder(L"runtimes");
  std::wstring good = st::build_runtime_layout(root, L"121.0.1150.0");
  std::wstring other = st::build_runtime_layout(root, L"122.0.2365.52");
  std::wstring old = st::build_runtime_layout(root, L"118.0.1149.99");
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(other.empty());
  ASSERT_FALSE(old.empty());
  auto dll_of = [](const std::wstring& folder) { return lower(utf8(folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll")); };

  struct row {
    const char* name;
    const wchar_t* hklm;  // registered folder or null
    const wchar_t* hkcu;
    std::wstring expected_dll;  // empty: no runtime, the launcher gives up
  };
  const row rows[] = {
      {"HKCU only", nullptr, good.c_str(), good},
      {"HKLM wins over HKCU", other.c_str(), good.c_str(), other},
      {"HKLM too old, HKCU used", old.c_str(), good.c_str(), good},
      {"only too old", nullptr, old.c_str(), L""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::optional<st::registered_runtime> lm, cu;
    if (r.hklm) lm.emplace(HKEY_LOCAL_MACHINE, r.hklm);
    if (r.hkcu) cu.emplace(HKEY_CURRENT_USER, r.hkcu);
    if (lm) ASSERT_TRUE(lm->ok());
    if (cu) ASSERT_TRUE(cu->ok());
    run_result res = run_launcher(exe);
    if (r.expected_dll.empty()) {
      EXPECT_EQ(res.exit_code, 1u);
      EXPECT_NE(res.err.find("failed to create webview"), std::string::npos) << res.err;
      continue;
    }
    ASSERT_TRUE(res.connected) << res.err;
    EXPECT_EQ(res.environment["entry"].str(), "internal") << res.environment.dump();
    EXPECT_EQ(res.environment["internal"].dump(), "[1,0]");
    EXPECT_EQ(lower(res.environment["module"].str()), dll_of(r.expected_dll));
    EXPECT_EQ(res.exit_code, 0u) << res.err;
  }
}

}  // namespace

TEST(StandinLayout, RegisteredRuntimeLayout) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring root = std::wstring(tmp) + L"standin-layout-" + std::to_wstring(GetCurrentProcessId());
  std::wstring folder = st::build_runtime_layout(root, L"121.0.2277.83");
  ASSERT_EQ(folder, root + L"\\121.0.2277.83");
  std::wstring dll_path = folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  EXPECT_NE(GetFileAttributesW(dll_path.c_str()), INVALID_FILE_ATTRIBUTES);

  auto read_value = [](HKEY hive) -> std::wstring {
    wchar_t buf[MAX_PATH * 2];
    DWORD size = sizeof buf;
    if (RegGetValueW(hive, st::runtime_client_key, L"EBWebView", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, buf,
                     &size) != ERROR_SUCCESS)
      return L"<none>";
    return buf;
  };
  st::unregister_runtime(HKEY_CURRENT_USER);
  {
    st::registered_runtime reg(HKEY_CURRENT_USER, folder);
    ASSERT_TRUE(reg.ok());
    EXPECT_EQ(read_value(HKEY_CURRENT_USER), folder);
    {
      st::registered_runtime inner(HKEY_CURRENT_USER, L"C:\\elsewhere\\99.0.1000.0");
      EXPECT_EQ(read_value(HKEY_CURRENT_USER), L"C:\\elsewhere\\99.0.1000.0");
    }
    EXPECT_EQ(read_value(HKEY_CURRENT_USER), folder) << "earlier value not put back";
  }
  EXPECT_EQ(read_value(HKEY_CURRENT_USER), L"<none>");

  // The copy in the layout exports the runtime's entry point.
  HMODULE m = LoadLibraryW(dll_path.c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "CreateWebViewEnvironmentWithOptionsInternal"), nullptr);
  ASSERT_TRUE(st::place_loader(root));
  HMODULE loader = LoadLibraryW((root + L"\\WebView2Loader.dll").c_str());
  ASSERT_NE(loader, nullptr);
  EXPECT_NE(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions"), nullptr);
  EXPECT_NE(GetProcAddress(loader, "GetAvailableCoreWebView2BrowserVersionString"), nullptr);
}
