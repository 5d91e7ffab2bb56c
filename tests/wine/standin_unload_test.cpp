// The stand-in serving as the loader does not keep itself loaded: a FreeLibrary with
// nothing of it alive unloads it cleanly (its threads, pipe and windows gone, the process
// going on), and one while a web view is still held ends the process with the stand-in's
// own exit code, as calls into the unmapped DLL would.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools_support.h"

namespace tools_test {
namespace {

constexpr DWORD freed_with_live_objects = 0x57D1DEAD;

struct probe_run {
  DWORD code;
  std::string out, err;
};

probe_run run_probe(const wchar_t* mode) {
  child c(bin_file(L"standin_unload_probe.exe"), mode);
  EXPECT_TRUE(c.started());
  DWORD code = c.wait(60000);
  return {code, lf_lines(c.out()), lf_lines(c.err())};
}

TEST(StandinUnload, FreeingWithNothingAliveUnloadsCleanlyAndCanLoadAgain) {
  probe_run r = run_probe(L"clean");
  EXPECT_EQ(r.code, 0u) << r.out << r.err;
  // The released controller closed its web view, and its page window with it.
  const std::string round =
      "loaded 1\nwebview 1\ncontrol 1\npipe_before 1\nloop_window_before 1\npage_window_before 0\nmodule_after 0\npipe_after 0\nidle_client_after 0\n"
      "loop_window_after 0\npage_window_after 0\n";
  EXPECT_EQ(r.out, round + "round 1\n" + round + "round 2\nend 1\n") << r.err;
  EXPECT_EQ(r.err.find("standin:"), std::string::npos) << r.err;
}

TEST(StandinUnload, FreeingWhileAWebViewLivesEndsTheProcessLoudly) {
  probe_run r = run_probe(L"live");
  EXPECT_EQ(r.code, freed_with_live_objects) << r.out << r.err;
  // The web view is kept, its controller is not: that closed it and its page window.
  EXPECT_EQ(r.out, "loaded 1\nwebview 1\ncontrol 1\npipe_before 1\nloop_window_before 1\npage_window_before 0\n");
  EXPECT_NE(r.err.find("standin: the DLL was freed while"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("exit code 0x57D1DEAD"), std::string::npos) << r.err;
}

// The real-browser mode's threads (the connection's reader, the frame decoder) stop at a
// clean free: the browser's later events to the freed connection reach no unmapped code.
TEST(StandinUnload, FreeingARealModeWebViewStopsItsThreads) {
  const char* endpoint = std::getenv("VORLIX_CHROMIUM_DEVTOOLS");
  if (!endpoint || !*endpoint) {
    const char* require = std::getenv("VORLIX_REQUIRE_CHROMIUM");
    if (require && std::string(require) == "1") FAIL() << "VORLIX_CHROMIUM_DEVTOOLS is not set";
    GTEST_SKIP() << "no browser: VORLIX_CHROMIUM_DEVTOOLS is not set";
  }
  probe_run r = run_probe(L"real");
  EXPECT_EQ(r.code, 0u) << r.out << r.err;
  EXPECT_EQ(r.out, "loaded 1\nwebview 1\nnavigated 1\nmodule_after 0\nbrowser_events_after 1\nend 1\n") << r.err;
  EXPECT_EQ(r.err.find("standin:"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tools_test
