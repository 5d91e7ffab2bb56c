// The engine itself, in a probe process against the stand-in: handles, bindings, size
// hints, the default size, window styles, the end of the loop and destruction.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "launch_fixture.h"

using namespace vorlix::testing;

namespace {

// What one probe run left behind: its exit code, the facts it printed and the raw text for failure
// messages. The code keeps its start value of 0xFFFFFFFF if the probe does not end in time.
struct probe_result {
  DWORD code = 0xFFFFFFFF;
  std::map<std::string, long long> facts;
  std::string out;
};

// Runs one scenario in a process of its own, so that a quit or a closed window in one cannot
// affect the next. The engine's answers come back as lines of a name and a whole number.
probe_result run_engine_probe(const std::wstring& scenario, const env_list& env = {},
                              const std::wstring& argument = L"") {
  std::wstring dir = fresh_dir(L"engine");
  std::wstring exe = dir + L"\\engine_probe.exe";
  EXPECT_TRUE(CopyFileW(vorlix::peer::beside_me(L"engine_probe.exe").c_str(), exe.c_str(), FALSE));
  EXPECT_TRUE(vorlix::standin::place_loader(dir));
  vorlix::peer::launch how;
  how.exe = exe;
  how.args = {scenario};
  if (!argument.empty()) how.args.push_back(argument);
  how.set_env = {{L"VORLIX_WEBVIEW2_DATA", dir + L"\\data"},
                 {L"VORLIX_STANDIN_PIPE", vorlix::peer::unique_pipe_name(L"engine-probe")}};
  for (const auto& e : env) how.set_env.push_back(e);
  // Keeps values from the surrounding session out of the probe. Some tests pass one of these names
  // in `env` and rely on that value reaching the probe all the same.
  how.unset_env = {L"VORLIX_STANDIN_ENV", L"VORLIX_STANDIN_CONTROLLER", L"VORLIX_TRANSPARENT"};
  vorlix::peer::child c(how);
  probe_result r;
  // Waits up to a minute; a probe that hangs ends up with a code that fails the check for 0.
  r.code = c.wait(60000).value_or(0xFFFFFFFF);
  r.out = vorlix::peer::crlf_to_lf(c.out());
  std::istringstream lines(r.out);
  std::string name;
  // Reading stops at the first pair whose second word is not a whole number, so a stray line hides
  // the facts after it. If a name is printed twice, the last value counts.
  long long value = 0;
  while (lines >> name >> value) r.facts[name] = value;
  return r;
}

}  // namespace

TEST(EngineCore, Lifecycle) {
  auto r = run_engine_probe(L"lifecycle");
  ASSERT_EQ(r.code, 0u) << r.out;
  // The whole map is compared, so a fact that is missing or newly printed fails the test just as a
  // wrong value does. A new fact in the probe needs an entry here.
  std::map<std::string, long long> want = {
      {"create", 0},
      {"window", 1},
      {"widget", 1},
      {"controller", 1},
      {"kind3", 0},
      {"null_engine", -2},
      {"bind", 0},
      {"bind_again", 1},
      {"shown_before_size", 0},
      {"set_min", 0},
      {"min_resized", 0},
      {"shown_after_min", 1},
      {"min_track_x", 300},
      {"min_track_y", 200},
      {"fixed_client_w", 640},
      {"fixed_client_h", 480},
      {"fixed_thick_frame", 0},
      {"none_thick_frame", 1},
      {"client_w", 700},
      {"client_h", 500},
      {"run", 0},
      {"window_after_close", 0},
      {"closure_ran_before_free", 1},
      {"second_quit", 0},
  };
  EXPECT_EQ(r.facts, want) << r.out;
}

TEST(EngineCore, DefaultSizeAndTransparentStyle) {
  // Present but empty still counts.
  auto r = run_engine_probe(L"default_size", {{L"VORLIX_TRANSPARENT", L""}});
  ASSERT_EQ(r.code, 0u) << r.out;
  std::map<std::string, long long> want = {
      {"create", 0}, {"shown", 1}, {"client_w", 640}, {"client_h", 480}, {"no_redirection", 1}};
  EXPECT_EQ(r.facts, want) << r.out;
}

// Each call is made twice, before and after the controller is closed. The 0 before shows that the
// error afterwards comes from the closing and not from the call itself.
TEST(EngineCore, CallsTheRuntimeRefusesReportErrors) {
  auto r = run_engine_probe(L"closed_controller");
  ASSERT_EQ(r.code, 0u) << r.out;
  std::map<std::string, long long> want = {{"create", 0},          {"navigate_open", 0}, {"eval_open", 0},
                                           {"close", 0},           {"navigate_closed", 1}, {"eval_closed", 1},
                                           {"html_closed", 1}};
  EXPECT_EQ(r.facts, want) << r.out;
}

TEST(EngineCore, QuitWhileWaiting) {
  {
    // The slow controller keeps creation waiting long enough for the quit to arrive in the middle
    // of it. Creation then fails with -4 and leaves no engine.
    auto r = run_engine_probe(L"quit_during_startup", {{L"VORLIX_STANDIN_CONTROLLER", L"slow:1000"}});
    ASSERT_EQ(r.code, 0u) << r.out;
    std::map<std::string, long long> want = {{"create", -4}, {"engine", 0}};
    EXPECT_EQ(r.facts, want) << r.out;
  }
  {
    // Otherwise the message loop that follows would never end.
    auto r = run_engine_probe(L"quit_during_init");
    ASSERT_EQ(r.code, 0u) << r.out;
    // Here creation and init both succeed, and the quit that came in between must still be pending
    // afterwards.
    std::map<std::string, long long> want = {{"create", 0}, {"init", 0}, {"quit_kept", 1}};
    EXPECT_EQ(r.facts, want) << r.out;
  }
}

TEST(EngineCore, ApplicationIconFromAnyImage) {
  // A bitmap, and a file that is no image.
  std::wstring dir = fresh_dir(L"icon");
  write_file(dir + L"\\icon.bmp", tiny_bitmap());
  write_file(dir + L"\\text.png", "not an image");
  struct {
    // The last file is never written, so a missing file is covered next to one with the wrong
    // content.
    std::wstring file;
    long long loaded;
  } cases[] = {{L"icon.bmp", 1}, {L"text.png", 0}, {L"missing.png", 0}};
  // The probe gets the full path, as it runs from another folder. Both facts must agree: 1 for the
  // bitmap, 0 for the two that cannot be loaded.
  for (const auto& c : cases) {
    auto r = run_engine_probe(L"icon", {}, dir + L"\\" + c.file);
    EXPECT_EQ(r.facts["icon"], c.loaded) << r.out;
    EXPECT_EQ(r.facts["is_icon"], c.loaded) << r.out;
  }
}
