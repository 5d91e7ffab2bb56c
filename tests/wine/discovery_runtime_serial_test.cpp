// How the launcher finds the runtime: the loader beside it, or an installed runtime found
// through the registry (machine first, then user) with a minimum build; and what the
// environment creation receives.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "launch_fixture.h"

using namespace vorlix::testing;
namespace st = vorlix::standin;
using st::json::value;

namespace {

const char* const no_runtime = "launcher: failed to create webview (is the WebView2 runtime installed?)\n";

// No runtime is registered in either hive while alive; the earlier state comes back after.
struct clean_registry {
  st::registered_runtime machine{HKEY_LOCAL_MACHINE, L""};
  st::registered_runtime user{HKEY_CURRENT_USER, L""};
  clean_registry() {
    // The members are constructed before this body runs, so the state they bring back is the one
    // from before the removal.
    st::unregister_runtime(HKEY_LOCAL_MACHINE);
    st::unregister_runtime(HKEY_CURRENT_USER);
  }
};

launch_options without_loader() {
  launch_options opts;
  opts.loader_beside_exe = false;
  return opts;
}

value first_environment(normal_launcher& l) {
  value envs = l.call(R"({"op":"environments"})");
  return envs["environments"][0];
}

}  // namespace

TEST(DiscoveryRuntime, LoaderBesideTheExecutableIsUsed) {
  clean_registry clean;
  normal_launcher l;
  ASSERT_TRUE(l.theme.has_value());
  value env = first_environment(l);
  EXPECT_EQ(env["entry"].str(), "loader");
  EXPECT_TRUE(env["browserFolder"].is_null() || env["browserFolder"].str().empty()) << env.dump();
  EXPECT_EQ(env["userDataFolder"].str(), utf8_of(l.dir + L"\\data"));
  // No extra browser arguments: no options object at all.
  EXPECT_TRUE(env["options"].is_null()) << env.dump();
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DiscoveryRuntime, BrowserArgumentsTravelInTheOptions) {
  launch_options opts;
  opts.env = {{L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"--disable-gpu --lang=de"}};
  normal_launcher l(opts);
  value env = first_environment(l);
  ASSERT_TRUE(env["options"].is_object()) << env.dump();
  EXPECT_EQ(env["options"]["additionalBrowserArguments"].str(), "--disable-gpu --lang=de");
  // The options object carries a target version although the launch set only browser arguments.
  EXPECT_EQ(env["options"]["targetCompatibleBrowserVersion"].str(), "89.0.774.44");
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DiscoveryRuntime, RegisteredRuntimeWithoutLoader) {
  std::wstring root = fresh_dir(L"runtime");
  std::wstring good = st::build_runtime_layout(root, L"120.0.2210.91");
  std::wstring old = st::build_runtime_layout(root, L"100.0.1149.9");
  // An empty path means "nothing registered" in the table below, so a layout that could not be
  // built would silently turn one case into another.
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(old.empty());
  // The two builds lie on either side of the launcher's minimum. A machine entry that is too old
  // is passed over in favour of the user's, and fails the launch only when no other is left.
  struct {
    const char* name;
    std::wstring machine;  // empty: nothing registered there
    std::wstring user;
    bool found;
  } cases[] = {
      {"machine", good, L"", true},
      {"user after machine", L"", good, true},
      {"user when machine is too old", old, good, true},
      {"below the minimum build", old, L"", false},
      {"nothing registered", L"", L"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clean_registry clean;
    // Declared after clean, so they are destroyed first: the case's own entries go before clean
    // brings back the earlier registry state. They stay null for an empty path, leaving that hive
    // without a runtime.
    std::unique_ptr<st::registered_runtime> machine, user;
    if (!c.machine.empty()) machine = std::make_unique<st::registered_runtime>(HKEY_LOCAL_MACHINE, c.machine);
    if (!c.user.empty()) user = std::make_unique<st::registered_runtime>(HKEY_CURRENT_USER, c.user);
    if (machine) ASSERT_TRUE(machine->ok());
    if (user) ASSERT_TRUE(user->ok());

    if (c.found) {
      normal_launcher l(without_loader());
      ASSERT_TRUE(l.theme.has_value());
      value env = first_environment(l);
      EXPECT_EQ(env["entry"].str(), "internal") << env.dump();
      ASSERT_EQ(env["internal"].size(), 2u) << env.dump();
      EXPECT_EQ(env["internal"][1].integer(), 0);
      EXPECT_EQ(env["userDataFolder"].str(), utf8_of(l.dir + L"\\data"));
      EXPECT_EQ(l.quit(), 0u);
    } else {
      normal_launcher l(without_loader(), false);
      // The launcher still connects to the server before it gives up, so the test accepts that
      // connection itself and then waits for the exit.
      EXPECT_TRUE(l.server.accept(launch_wait, l.process.get()));
      EXPECT_EQ(l.process->wait(launch_wait), 1u);
      // Line ends are normalised because the expected message ends in a bare \n.
      EXPECT_EQ(vorlix::peer::crlf_to_lf(l.process->err()), no_runtime);
    }
  }
}

// A loader that is present but finds no browser must end like a missing runtime: same exit code,
// same message.
TEST(DiscoveryRuntime, LoaderWithoutABrowserFails) {
  launch_options opts;
  opts.env = {{L"VORLIX_STANDIN_VERSION", L"none"}};
  normal_launcher l(opts, false);
  EXPECT_TRUE(l.server.accept(launch_wait, l.process.get()));
  EXPECT_EQ(l.process->wait(launch_wait), 1u);
  EXPECT_EQ(vorlix::peer::crlf_to_lf(l.process->err()), no_runtime);
}

TEST(DiscoveryRuntime, DataFolderOverrideOfFullPathLengthIsIgnored) {
  launch_options opts;
  // 3 characters for the drive plus 257 make 260, which is MAX_PATH; that limit counts the
  // terminating null, so the longest path that fits has 259.
  std::wstring too_long = L"C:\\" + std::wstring(257, L'd');  // 260 characters
  opts.env = {{L"VORLIX_WEBVIEW2_DATA", too_long}};
  normal_launcher l(opts);
  value env = first_environment(l);
  std::string folder = env["userDataFolder"].str();
  EXPECT_NE(folder, utf8_of(too_long));
  // The application data folder joined with the executable's file name.
  EXPECT_GE(folder.size(), 20u);
  // The backslash and the 19 characters of the file name make 20. Comparing only this tail keeps
  // the test independent of where the user's application data lies.
  EXPECT_EQ(folder.substr(folder.size() - 20), "\\vorlix-launcher.exe") << folder;
  EXPECT_EQ(l.quit(), 0u);
}
