// The shared secondary environment in headless mode: windows opened while it is being
// created all get controllers once it exists, a window closed meanwhile is skipped, and
// creation that keeps failing ends with its message.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "launch_fixture.h"

using namespace vorlix::testing;

namespace {

// Runs a probe program in a fresh folder and compares its exit code, output and error text
// exactly. Three tests go through run_probe, which waits for the probe to end and returns
// everything in a probe_run. The last test builds the same launch by hand, because it has to read
// from a pipe server while the probe is still running.
struct probe_run {
  DWORD code = 0xFFFFFFFF;
  std::string out, err;
};

probe_run run_probe(const std::wstring& mode, const env_list& env, const std::wstring& pump_ms = L"3000") {
  std::wstring dir = fresh_dir(L"shared-env");
  std::wstring exe = dir + L"\\engine_secondary_probe.exe";
  EXPECT_TRUE(CopyFileW(vorlix::peer::beside_me(L"engine_secondary_probe.exe").c_str(), exe.c_str(), FALSE));
  EXPECT_TRUE(vorlix::standin::place_loader(dir));
  vorlix::peer::launch how;
  how.exe = exe;
  how.args = {mode, pump_ms};
  how.set_env = {{L"VORLIX_WEBVIEW2_DATA", dir + L"\\data"}, {L"VORLIX_STANDIN_PIPE", vorlix::peer::unique_pipe_name(L"probe")}};
  // The caller's entries may name a variable that unset_env also lists, as the VORLIX_STANDIN_ENV
  // tests do, so they rely on a set value winning over the unset.
  for (const auto& e : env) how.set_env.push_back(e);
  how.unset_env = {L"VORLIX_STANDIN_ENV", L"VORLIX_STANDIN_CONTROLLER"};
  vorlix::peer::child c(how);
  probe_run r;
  auto code = c.wait(60000);
  // If the wait yields no exit code, the result is 0xFFFFFFFF, which fails each caller's
  // comparison with 0.
  r.code = code.value_or(0xFFFFFFFF);
  r.out = vorlix::peer::crlf_to_lf(c.out());
  r.err = vorlix::peer::crlf_to_lf(c.err());
  return r;
}

}  // namespace

TEST(EngineSharedEnv, QueuedWindowsGetControllersOnceTheEnvironmentExists) {
  auto r = run_probe(L"headless", {{L"VORLIX_STANDIN_ENV", L"fail:0x80004005*2,slow:300"}});
  EXPECT_EQ(r.code, 0u) << r.err;
  // Window b ends as "0 0" here and in the two tests below, whereas a and c differ only in their
  // first number: 1 with an environment, 0 without.
  EXPECT_EQ(r.out,
            "request a 1\nrequest b 1\nrequest c 1\n"
            "a 1 1\nb 0 0\nc 1 1\n"
            "c bounds match 1\n"
            "after close a 0\n");
  EXPECT_EQ(r.err, "");
}

TEST(EngineSharedEnv, WithoutMainWebViewOutsideHeadlessModeNothingIsCreated) {
  auto r = run_probe(L"normal", {}, L"500");
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.out,
            "request a 0\nrequest b 0\nrequest c 0\n"
            "a 0 1\nb 0 0\nc 0 1\n"
            "after close a 0\n");
}

TEST(EngineSharedEnv, EnvironmentThatNeverComesIsReported) {
  // The pump runs for 16000 instead of the default 3000, so that the repeated failures can reach
  // the final message before the probe ends.
  auto r = run_probe(L"headless", {{L"VORLIX_STANDIN_ENV", L"error:0x80070002*60"}}, L"16000");
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.err,
            "launcher: failed to create the WebView2 environment (0x80070002; is the WebView2 runtime "
            "installed?)\n");
  // Skips the request lines and starts at the line "a ...". If that line is missing, npos + 1
  // wraps to 0 and the whole output is compared, so the test fails without substr throwing.
  EXPECT_EQ(r.out.substr(r.out.find("\na ") + 1), "a 0 1\nb 0 0\nc 0 1\nafter close a 0\n");
}

// A secondary window's teardown: "WINCLOSED <id>" for each closed window, in closing order,
// and the closed window's controller is closed (its web view then refuses work).
TEST(EngineSharedEnv, ClosedWindowsAreReportedAndTheirControllersClosed) {
  std::wstring dir = fresh_dir(L"winclosed");
  std::wstring exe = dir + L"\\engine_secondary_probe.exe";
  ASSERT_TRUE(CopyFileW(vorlix::peer::beside_me(L"engine_secondary_probe.exe").c_str(), exe.c_str(), FALSE));
  ASSERT_TRUE(vorlix::standin::place_loader(dir));
  vorlix::peer::pipe_server server;
  vorlix::peer::launch how;
  how.exe = exe;
  how.args = {L"headless", L"1500", server.name()};
  how.set_env = {{L"VORLIX_WEBVIEW2_DATA", dir + L"\\data"}, {L"VORLIX_STANDIN_PIPE", vorlix::peer::unique_pipe_name(L"probe")}};
  how.unset_env = {L"VORLIX_STANDIN_ENV", L"VORLIX_STANDIN_CONTROLLER"};
  vorlix::peer::child c(how);
  ASSERT_TRUE(server.accept(launch_wait, &c));
  EXPECT_EQ(server.read_line(launch_wait), "WINCLOSED b");
  EXPECT_EQ(server.read_line(launch_wait), "WINCLOSED a");
  EXPECT_EQ(c.wait(60000), 0u) << c.err();
  std::string out = vorlix::peer::crlf_to_lf(c.out());
  EXPECT_NE(out.find("after close a 0\na web view refuses work 1\n"), std::string::npos) << out;
  // The probe has already ended, and window c, which was not closed, must not have produced a
  // line.
  EXPECT_FALSE(server.read_line(500).has_value()) << "only the closed windows are reported";
}
