/*
 * Pins how four kinds of request text become an operation with its fields, and the exact names,
 * values and JSON answers that go with them. The first tab-separated field names the operation and
 * is compared as a whole, in exact case; a word that does not match gives unknown or, for power
 * requests, leaves both flags off. The tests only call functions and compare results, so they
 * share no state and need no order.
 */
#include <gtest/gtest.h>

#include <set>

#include "services/system/login_request.h"
#include "services/system/power_request.h"
#include "services/system/secret_request.h"
#include "services/system/shell_request.h"

using namespace vorlix::services::system;

TEST(SecretRequest, FieldsAndOps) {
  // Fields are split at real tabs before escapes are undone. The account arrives as a backslash
  // and a t, so it stays one field; unescaping first would cut it in two.
  auto r = parse_secret_request("set\tsvc\tme\\tyou\tp\\\\w");
  EXPECT_EQ(r.op, secret_op::set);
  EXPECT_EQ(r.service, "svc");
  EXPECT_EQ(r.account, "me\tyou");
  EXPECT_EQ(r.value, "p\\w");
  EXPECT_EQ(parse_secret_request("get").op, secret_op::get);
  EXPECT_EQ(parse_secret_request("del\ta\tb").op, secret_op::del);
  EXPECT_EQ(parse_secret_request("delete\ta\tb").op, secret_op::unknown);
}

TEST(SecretRequest, TargetNamesAreUnambiguousAndKeepThePlainForm) {
  // Names as they were stored before: readable unchanged.
  EXPECT_EQ(credential_target("app", "alice"), "app/alice");
  EXPECT_EQ(credential_target("", ""), "/");
  EXPECT_EQ(credential_target("app", "tokens/refresh"), "app/tokens/refresh");

  // A slash in the service would make both pairs a/b/c. Such a service is therefore escaped and
  // joined with a bar, while a slash in the account stays plain.
  EXPECT_NE(credential_target("a/b", "c"), credential_target("a", "b/c"));
  EXPECT_EQ(credential_target("a/b", "c"), "a%2Fb|c");
  std::pair<const char*, const char*> pairs[] = {
      {"a/b", "c"}, {"a", "b/c"}, {"a", "b|c"}, {"a/b|c", ""}, {"a/b", "|c"}, {"a/b%7C", "c"}, {"a/b|", "c"},
      {"a/", ""},   {"a", "/"},   {"", "a/"},   {"/", "/"},    {"%2F", "x"},  {"a%2Fb", "c"}, {"a/b", ""},
  };
  std::set<std::string> names;
  // The insert reports false for a name already in the set, so the message shows the pair that
  // collided.
  for (auto [s, a] : pairs) EXPECT_TRUE(names.insert(credential_target(s, a)).second) << s << " | " << a;
}

TEST(SecretRequest, Answers) {
  EXPECT_EQ(secret_value_answer(std::nullopt), R"j({"ok":true,"value":null})j");
  EXPECT_EQ(secret_value_answer(std::string("p\"\xC3\xA9")), "{\"ok\":true,\"value\":\"p\\\"\xC3\xA9\"}");
  EXPECT_EQ(secret_too_large_answer(2561),
            R"j({"ok":false,"error":"secret too large: 2561 bytes (Windows Credential Manager allows 2560)"})j");
  EXPECT_EQ(secret_write_failed_answer(1312), R"j({"ok":false,"error":"credential write failed (1312)"})j");
}

TEST(LoginRequest, OpsAndPaths) {
  EXPECT_EQ(parse_login_request("get\tC:\\a.exe").op, login_op::get);
  // The digit belongs to the first field, after a space. That is why a tab before the 1 gives
  // unknown below.
  EXPECT_EQ(parse_login_request("set 1\tC:\\a.exe").op, login_op::enable);
  EXPECT_EQ(parse_login_request("set 0").op, login_op::disable);
  for (const char* w : {"set", "set\t1", "set 2", "GET", ""}) EXPECT_EQ(parse_login_request(w).op, login_op::unknown) << w;
  EXPECT_EQ(parse_login_request("get\tC:\\\\x\\\\a.exe").path, "C:\\x\\a.exe");

  // The file name vlx.exe is refused with either slash and in any case, but not as a mere prefix.
  // Quotes are refused because login_value_data puts the path in quotes, and an inner quote would
  // end it early.
  struct { const char* path; bool usable; } cases[] = {
      {"C:\\Apps\\My App\\app.exe", true},
      {"", false},
      {"C:\\rt\\vlx.exe", false},
      {"C:/rt/VLX.EXE", false},
      {"vlx.exe", false},
      {"C:\\rt\\vlx.exe.bak", true},
      {"C:\\a.exe\" --evil \"x", false},
      {"C:\\a.exe\"", false},
      {"C:\\a\x01.exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(login_path_usable(c.path), c.usable) << c.path;
  EXPECT_EQ(login_value_name("My App"), "vorlix-My App");
  EXPECT_EQ(login_value_data("C:\\a b\\x.exe"), "\"C:\\a b\\x.exe\"");
  EXPECT_EQ(login_answer(login_status::enabled), R"j({"status":"enabled"})j");
  EXPECT_EQ(login_answer(login_status::disabled), R"j({"status":"disabled"})j");
  EXPECT_EQ(login_answer(login_status::unsupported), R"j({"status":"unsupported"})j");
}

TEST(PowerRequest, Modes) {
  // The display flag needs both the mode on and a second field of exactly 1.
  struct { const char* rest; bool system, display; } cases[] = {
      {"on", true, false}, {"on\t1", true, true}, {"on\ttrue", true, false}, {"off\t1", false, false},
      {"", false, false},  {"ON", false, false},
  };
  for (const auto& c : cases) {
    auto r = parse_power_request(c.rest);
    EXPECT_EQ(r.keep_system, c.system) << c.rest;
    EXPECT_EQ(r.keep_display, c.display) << c.rest;
  }
}

TEST(ShellRequest, OpsAnswersAndVolumes) {
  auto r = parse_shell_request("reveal\tC:\\\\a b\\\\c.txt");
  EXPECT_EQ(r.op, shell_op::reveal);
  EXPECT_EQ(r.target, "C:\\a b\\c.txt");
  EXPECT_EQ(parse_shell_request("open\thttps://x.test").op, shell_op::open);
  EXPECT_EQ(parse_shell_request("trash\tx").op, shell_op::trash);
  EXPECT_EQ(parse_shell_request("Trash\tx").op, shell_op::unknown);
  EXPECT_EQ(cannot_open_answer(2), R"j({"ok":false,"error":"cannot open (2)"})j");
  EXPECT_TRUE(recycle_bin_takes(volume_kind::fixed));
  for (auto k : {volume_kind::remote, volume_kind::removable, volume_kind::unknown, volume_kind::no_root,
                 volume_kind::cdrom, volume_kind::ramdisk})
    EXPECT_FALSE(recycle_bin_takes(k));
}
