// AUTH against a double of the user-consent verifier registered in the prefix: the
// answer for each availability and each result, the window the prompt belongs to, and
// one answer per request.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles_client.h"
#include "headless_fixture.h"
#include "launch_fixture.h"

using namespace vorlix::testing;
using vorlix::doubles::journal_file;
using vorlix::doubles::registered_runtime_class;
using vorlix::doubles::starting_with;

namespace {

constexpr wchar_t verifier_class[] = L"Windows.Security.Credentials.UI.UserConsentVerifier";

std::string hwnd_text(HWND h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); }

// One AUTH on a launcher whose verifier is the double scripted by `script`; `windowed`
// gives it a main window. Returns the answer; checks there is no second one.
struct auth_run {
  registered_runtime_class registration{verifier_class};
  journal_file journal{fresh_dir(L"consent") + L"\\journal.txt"};
  std::string answer;
  HWND main = nullptr;

  auth_run(const std::wstring& script, bool windowed, const std::string& auth_line = "AUTH a1 Unlock the vault") {
    EXPECT_TRUE(registration.ok());
    env_list env = {journal.env()};
    if (!script.empty()) env.push_back({L"VORLIX_DOUBLES_FAIL", script});
    auto ask = [&](auto& launcher, auto& server) {
      launcher.send(auth_line);
      answer = server.read_until("GOT a1 ", 15000).value_or("no answer");
      // Nothing more for this id: a second answer would come before a later one.
      launcher.send("AUTH a2");
      std::optional<std::string> next = server.read_until("GOT ", 15000);
      EXPECT_TRUE(next && next->rfind("GOT a2 ", 0) == 0) << next.value_or("none");
    };
    if (windowed) {
      launch_options opts;
      opts.env = env;
      normal_launcher l(opts);
      main = top_of(l.state_when(navigated));
      EXPECT_TRUE(IsWindow(main));
      SetForegroundWindow(main);
      ask(l, l.server);
      EXPECT_EQ(l.quit(), 0u);
    } else {
      headless_launcher l(env);
      ask(l, l.server);
      EXPECT_EQ(l.quit(), 0u);
    }
    for (const auto& line : journal.lines()) EXPECT_EQ(line.rfind("violation", 0), std::string::npos) << line;
  }
  // The verification requests, without a2's.
  std::vector<std::string> requests() const {
    std::vector<std::string> all = starting_with(journal.lines(), "consent request "), out;
    if (!all.empty()) out.push_back(all[0]);
    return out;
  }
};

const std::string yes = "GOT a1 {\"ok\":true}", no = "GOT a1 {\"ok\":false}";

}  // namespace

// Only an available verifier asks; only a completed "Verified" is a yes.
TEST(ConsentDouble, EachAvailabilityAndResult) {
  struct row {
    const wchar_t* script;
    std::string answer;
    bool asks;  // the user is asked at all
  };
  const row rows[] = {
      {L"", yes, true},
      {L"consent.result=1", no, true},  // DeviceNotPresent
      {L"consent.result=2", no, true},  // NotConfiguredForUser
      {L"consent.result=3", no, true},  // DisabledByPolicy
      {L"consent.result=4", no, true},  // DeviceBusy
      {L"consent.result=5", no, true},  // RetriesExhausted
      {L"consent.result=6", no, true},  // Canceled: the prompt was closed
      {L"consent.result-error=0x80004005", no, true},
      {L"consent.RequestVerification=0x80070005", no, true},  // asked, but it cannot start
      {L"consent.availability=1", no, false},
      {L"consent.availability=2", no, false},
      {L"consent.availability=3", no, false},
      {L"consent.availability=4", no, false},
      {L"consent.availability-error=0x80004005", no, false},
      {L"consent.CheckAvailabilityAsync=0x80004005", no, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(vorlix::peer::to_utf8(r.script));
    auth_run run(r.script, true);
    EXPECT_EQ(run.answer, r.answer);
    EXPECT_EQ(run.requests().size(), r.asks ? 1u : 0u) << ::testing::PrintToString(run.journal.lines());
  }
}

// A desktop program's prompt belongs to its window when the system offers that form;
// with no window, or on a system without it, the plain request is made.
TEST(ConsentDouble, ThePromptBelongsToTheApplicationsWindow) {
  {
    auth_run run(L"", true);
    EXPECT_EQ(run.answer, yes);
    EXPECT_EQ(run.requests(), std::vector<std::string>{"consent request window=" + hwnd_text(run.main) +
                                                       " message=Unlock the vault"});
  }
  {
    auth_run run(L"consent.interop=0", true, "AUTH a1");
    EXPECT_EQ(run.answer, yes);
    EXPECT_EQ(run.requests(), std::vector<std::string>{"consent request window=none message=authenticate"});
  }
  {
    auth_run run(L"", false);
    EXPECT_EQ(run.answer, yes);
    EXPECT_EQ(run.requests(), std::vector<std::string>{"consent request window=none message=Unlock the vault"});
  }
}
