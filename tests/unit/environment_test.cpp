#include <gtest/gtest.h>

#include <map>

#include "core/environment.h"

using namespace vorlix::core;

namespace {
// Behaves like GetEnvironmentVariableW over a table, and counts the calls so the
// two-step read can be seen.
class table_source final : public environment_source {
 public:
  // A missing name and an empty value both give 0 when the buffer has room. With capacity 0 they
  // differ: the empty value asks for 1 unit, the missing name still gives 0.
  std::map<std::wstring, std::wstring> vars;
  std::wstring grow_on_second_read;  // appended after the first call, to simulate a change
  int calls = 0;

  // The return value has two meanings: the length without the terminator when the value fitted, or
  // the size with the terminator when it did not. The caller tells them apart by comparing with
  // capacity.
  std::size_t get(const wchar_t* name, wchar_t* buffer, std::size_t capacity) override {
    ++calls;
    auto it = vars.find(name);
    if (it == vars.end()) return 0;
    const std::wstring& v = it->second;
    std::size_t length = v.size();
    // Adding 1 to the length, rather than taking 1 from capacity, keeps the test right for
    // capacity 0, where the unsigned subtraction would wrap.
    if (length + 1 > capacity) {
      // This must be computed before the append, because v refers to the stored string and the
      // caller has to receive the old size.
      std::size_t needed = length + 1;
      it->second += grow_on_second_read;
      return needed;
    }
    v.copy(buffer, length);
    // std::wstring::copy writes no terminator, so it is added here; the check above has reserved
    // the unit for it.
    buffer[length] = L'\0';
    return length;
  }
};

std::wstring repeat(std::size_t n, wchar_t c = L'a') { return std::wstring(n, c); }
}  // namespace

// The limit is inclusive and counts UTF-8 bytes after conversion, not UTF-16 units. An empty value
// reads the same as an unset one.
TEST(BoundedRead, AcceptedLengths) {
  struct { std::wstring value; std::size_t max; std::optional<std::string> out; } cases[] = {
      {L"", 7, std::nullopt},
      {L"x", 7, "x"},
      {repeat(7), 7, std::string(7, 'a')},
      {repeat(8), 7, std::nullopt},
      {repeat(127), 127, std::string(127, 'a')},
      {repeat(128), 127, std::nullopt},
      {L"1", 1, "1"},
      {L"11", 1, std::nullopt},
      {L"\u00e9", 1, std::nullopt},            // one unit but two UTF-8 bytes
      {L"\u00e9", 2, "\xC3\xA9"},
      {repeat(4, L'\u20ac'), 11, std::nullopt},  // 4 units, 12 bytes
      {repeat(4, L'\u20ac'), 12, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    table_source env;
    env.vars[L"V"] = c.value;
    EXPECT_EQ(read_narrow(env, L"V", c.max), c.out) << c.value.size() << " max " << c.max;
  }
  table_source none;
  EXPECT_EQ(read_narrow(none, L"V", 7), std::nullopt);
}

TEST(BoundedRead, WideCountsUnits) {
  table_source env;
  // These 259 units would take 518 bytes as UTF-8, so passing shows that the wide limit is not
  // measured in bytes.
  env.vars[L"W"] = repeat(259, L'\u00e9');
  EXPECT_EQ(read_wide(env, L"W", 259), repeat(259, L'\u00e9'));
  env.vars[L"W"] = repeat(260);
  EXPECT_EQ(read_wide(env, L"W", 259), std::nullopt);
  env.vars[L"W"] = L"";
  EXPECT_EQ(read_wide(env, L"W", 259), std::nullopt);
}

TEST(UnboundedRead, AsksSizeThenReads) {
  table_source env;
  // Far longer than the limits of the bounded reads, to show that nothing caps or cuts this value.
  env.vars[L"VORLIX_INJECT"] = repeat(100000, L'z');
  auto v = read_unbounded(env, L"VORLIX_INJECT");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->size(), 100000u);
  // One call asks for the size and one fetches the text. The count is checked here because the
  // reads below add to it.
  EXPECT_EQ(env.calls, 2);

  env.vars[L"VORLIX_INJECT"] = L"";
  EXPECT_EQ(read_unbounded(env, L"VORLIX_INJECT"), std::nullopt);
  env.vars.clear();
  EXPECT_EQ(read_unbounded(env, L"VORLIX_INJECT"), std::nullopt);
}

// The first call reports 4 units for "abc", and the value then becomes "abcdefg", which needs 8.
// The second call cannot fit it, so the result is nothing rather than a cut script.
TEST(UnboundedRead, ValueThatGrewBetweenReadsIsDropped) {
  table_source env;
  env.vars[L"VORLIX_INJECT"] = L"abc";
  env.grow_on_second_read = L"defg";  // longer than the one spare unit
  EXPECT_EQ(read_unbounded(env, L"VORLIX_INJECT"), std::nullopt);
}

// Setting the variable is enough, whatever its value, unlike the reads above, which treat an empty
// value as unset.
TEST(Presence, EmptyCounts) {
  table_source env;
  EXPECT_FALSE(is_present(env, L"VORLIX_LAUNCHER_DEBUG"));
  env.vars[L"VORLIX_LAUNCHER_DEBUG"] = L"";
  EXPECT_TRUE(is_present(env, L"VORLIX_LAUNCHER_DEBUG"));
}

TEST(ConfigFromEnvironment, EachVariable) {
  struct {
    std::wstring name, value;
    void (*read)(environment_source&, launch_config&);
    bool (*check)(const launch_config&);
    const char* what;
  } cases[] = {
      {L"VORLIX_DEBUG", L"1", read_developer_env,
       [](const launch_config& c) { return c.developer_mode && !c.open_devtools; }, "debug on"},
      {L"VORLIX_DEBUG", L"open", read_developer_env,
       [](const launch_config& c) { return c.developer_mode && c.open_devtools; }, "debug open"},
      {L"VORLIX_DEBUG", L"12345678", read_developer_env,
       [](const launch_config& c) { return !c.developer_mode && !c.open_devtools; }, "debug 8 bytes"},
      {L"VORLIX_DEBUG", L"OPEN", read_developer_env,
       [](const launch_config& c) { return c.developer_mode && !c.open_devtools; }, "debug OPEN"},
      {L"VORLIX_BROWSERACCEL", L"1yes", read_developer_env,
       [](const launch_config& c) { return c.browser_accel; }, "accel first char"},
      {L"VORLIX_BROWSERACCEL", L"0", read_developer_env,
       [](const launch_config& c) { return !c.browser_accel; }, "accel 0"},
      {L"VORLIX_BROWSERACCEL", L"11111111", read_developer_env,
       [](const launch_config& c) { return !c.browser_accel; }, "accel too long"},
      {L"VORLIX_NO_MAIN_WINDOW", L"1", read_headless_env,
       [](const launch_config& c) { return c.headless; }, "headless"},
      {L"VORLIX_NO_MAIN_WINDOW", L"11", read_headless_env,
       [](const launch_config& c) { return !c.headless; }, "headless two chars"},
      {L"VORLIX_NO_MAIN_WINDOW", L"0", read_headless_env,
       [](const launch_config& c) { return !c.headless; }, "headless 0"},
      {L"VORLIX_TRANSPARENT", L"1", read_transparent_env,
       [](const launch_config& c) { return c.transparent; }, "transparent"},
      {L"VORLIX_TRANSPARENT", L"true", read_transparent_env,
       [](const launch_config& c) { return !c.transparent; }, "transparent word"},
      {L"VORLIX_ACTIVATION", L"accessory", read_activation_env,
       [](const launch_config& c) { return c.accessory; }, "accessory"},
      {L"VORLIX_ACTIVATION", L"Accessory", read_activation_env,
       [](const launch_config& c) { return !c.accessory; }, "Accessory"},
      {L"VORLIX_DEFER_SHOW", L"1", read_activation_env,
       [](const launch_config& c) { return c.defer_show; }, "defer"},
      {L"VORLIX_DEFER_SHOW", L"10", read_activation_env,
       [](const launch_config& c) { return !c.defer_show; }, "defer 10"},
      {L"VORLIX_DOWNLOADS", L"deny", read_policies_env,
       [](const launch_config& c) { return c.downloads_policy == "deny" && c.popups_policy.empty(); },
       "downloads"},
      {L"VORLIX_POPUPS", repeat(16), read_policies_env,
       [](const launch_config& c) { return c.popups_policy.empty(); }, "popups too long"},
      {L"VORLIX_POPUPS", repeat(15), read_policies_env,
       [](const launch_config& c) { return c.popups_policy == std::string(15, 'a'); }, "popups 15"},
      {L"VORLIX_UA", repeat(2047), read_user_agent_env,
       [](const launch_config& c) { return c.user_agent.size() == 2047; }, "ua 2047"},
      {L"VORLIX_UA", repeat(2048), read_user_agent_env,
       [](const launch_config& c) { return c.user_agent.empty(); }, "ua 2048"},
      {L"VORLIX_TEST_AUTODLG", L"ok", read_autodialog_env,
       [](const launch_config& c) { return c.test_autodlg == "ok"; }, "autodlg"},
      {L"VORLIX_TEST_AUTODLG_ANSWER", L"C:\\d\\a\u00e9.txt|C:\\d\\b.txt", read_autodialog_env,
       [](const launch_config& c) { return c.test_autodlg_answer == "C:\\d\\a\xC3\xA9.txt|C:\\d\\b.txt"; },
       "autodlg answer"},
      {L"VORLIX_TEST_AUTODLG_ANSWER", repeat(4000), read_autodialog_env,
       [](const launch_config& c) { return c.test_autodlg_answer.size() == 4000 && c.test_autodlg.empty(); },
       "autodlg answer long"},
      {L"VORLIX_ICON", L"C:\\i\u00e9.png", read_icon_env,
       [](const launch_config& c) { return c.icon_path == "C:\\i\xC3\xA9.png"; }, "icon utf-8"},
      {L"VORLIX_ICON", repeat(260), read_icon_env,
       [](const launch_config& c) { return c.icon_path.empty(); }, "icon too long"},
      {L"VORLIX_INJECT", L"window.x = 1;", read_inject_env,
       [](const launch_config& c) { return c.inject_script == "window.x = 1;"; }, "inject"},
      {L"VORLIX_POLICY", L"file:// calls; https://caf\u00e9.example calls:app.", read_page_policy_env,
       [](const launch_config& c) { return c.page_policy == "file:// calls; https://caf\xC3\xA9.example calls:app."; },
       "policy utf-8"},
      {L"VORLIX_POLICY", repeat(100000), read_page_policy_env,
       [](const launch_config& c) { return c.page_policy.size() == 100000; }, "policy any length"},
      {L"VORLIX_WEBVIEW2_DATA", L"D:\\data", read_webview2_data_env,
       [](const launch_config& c) { return c.webview2_data == L"D:\\data"; }, "data"},
      {L"VORLIX_APP_EXE", repeat(260), read_app_exe_env,
       [](const launch_config& c) { return c.app_exe.empty(); }, "app exe too long"},
      {L"VORLIX_APP_EXE", L"C:\\a.exe", read_app_exe_env,
       [](const launch_config& c) { return c.app_exe == L"C:\\a.exe"; }, "app exe"},
  };
  for (const auto& c : cases) {
    table_source env;
    env.vars[c.name] = c.value;
    launch_config cfg;
    c.read(env, cfg);
    EXPECT_TRUE(c.check(cfg)) << c.what;
  }
}

TEST(ConfigFromEnvironment, NothingSetKeepsDefaults) {
  table_source env;
  launch_config cfg;
  // One config passes through all the readers in turn, so a reader that writes a field when its
  // variable is unset shows up in the checks below.
  for (auto read : {read_developer_env, read_headless_env, read_transparent_env, read_app_exe_env,
                    read_inject_env, read_user_agent_env, read_policies_env, read_autodialog_env,
                    read_activation_env, read_icon_env, read_webview2_data_env})
    read(env, cfg);
  EXPECT_FALSE(cfg.developer_mode || cfg.open_devtools || cfg.browser_accel || cfg.headless ||
               cfg.transparent || cfg.accessory || cfg.defer_show);
  EXPECT_TRUE(cfg.icon_path.empty() && cfg.downloads_policy.empty() && cfg.popups_policy.empty() &&
              cfg.inject_script.empty() && cfg.user_agent.empty() && cfg.webview2_data.empty() &&
              cfg.app_exe.empty() && cfg.test_autodlg.empty());
}
