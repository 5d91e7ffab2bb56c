// The backend peer itself: child processes, the pipe server's line reading, and the
// vorlix-peer.exe relay.
#include <windows.h>

#include <gtest/gtest.h>

#include "peer/peer.h"

namespace {

using vorlix::peer::beside_me;
using vorlix::peer::child;
using vorlix::peer::crlf_to_lf;
using vorlix::peer::launch;
using vorlix::peer::pipe_server;

// Upper limit in milliseconds for steps that are expected to succeed. Tests that expect a wait to
// run out pass their own short values.
constexpr DWORD kWait = 15000;

TEST(PeerChild, ArgumentsReachTheProgramUnchanged) {
  launch how;
  how.exe = beside_me(L"peer_probe.exe");
  // Each entry strains a different rule of Windows command-line quoting: an empty argument
  // disappears unless quoted, spaces and tabs split, a quote needs escaping, and backslashes are
  // special only in front of a quote. The last entry holds characters outside ASCII.
  const std::vector<std::wstring> args = {L"plain", L"", L"two words", L"say \"hi\"", L"trailing\\",
                                          L"back\\\\\"slash", L"tab\there", L"\u00e9\u4e2d"};
  how.args = {L"args"};
  // The leading "args" picks the probe's mode and must come first. The expected output has no line
  // for it.
  how.args.insert(how.args.end(), args.begin(), args.end());
  child c(how);
  ASSERT_TRUE(c.ok()) << c.start_error();
  EXPECT_EQ(c.wait(kWait), 0u);
  std::string expected;
  // The brackets make an empty argument visible as "[]" and would show whitespace lost or added at
  // either end.
  for (const auto& a : args) expected += "[" + vorlix::peer::to_utf8(a) + "]\n";
  EXPECT_EQ(crlf_to_lf(c.out()), expected);
}

TEST(PeerChild, EnvironmentChangesOutputAndExitCode) {
  SetEnvironmentVariableW(L"PEER_TEST_INHERITED", L"from parent");
  SetEnvironmentVariableW(L"PEER_TEST_REMOVED", L"should vanish");
  launch how;
  how.exe = beside_me(L"peer_probe.exe");
  how.args = {L"env", L"PEER_TEST_INHERITED", L"PEER_TEST_REMOVED", L"PEER_TEST_ADDED"};
  how.set_env = {{L"PEER_TEST_ADDED", L"new value"}};
  how.unset_env = {L"peer_test_removed"};  // names are case-insensitive
  child c(how);
  ASSERT_TRUE(c.ok());
  // The code 3 is not the number of names asked for: the relay test below passes a single name to
  // the same mode and expects 3 too.
  EXPECT_EQ(c.wait(kWait), 3u);
  EXPECT_EQ(crlf_to_lf(c.out()), "PEER_TEST_INHERITED=from parent\nPEER_TEST_REMOVED unset\nPEER_TEST_ADDED=new value\n");
  EXPECT_EQ(crlf_to_lf(c.err()), "to stderr\n");
  // A null value deletes the variable, so later tests in this process do not pass it on to their
  // children.
  SetEnvironmentVariableW(L"PEER_TEST_INHERITED", nullptr);
  SetEnvironmentVariableW(L"PEER_TEST_REMOVED", nullptr);
}

TEST(PeerChild, StdinInputAndAMissingProgram) {
  launch how;
  how.exe = beside_me(L"peer_probe.exe");
  how.args = {L"stdin"};
  // The last line has no newline and the same text is expected back, so no step may add one or
  // drop the unfinished line.
  how.input = std::string("line one\nno end");
  child c(how);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.wait(kWait), 0u);
  EXPECT_EQ(crlf_to_lf(c.out()), "line one\nno end");

  // A failed start still leaves an object that can be queried: it reports the error, and wait
  // gives no exit code.
  how.exe = beside_me(L"no-such-program.exe");
  child missing(how);
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.start_error(), 0u);
  EXPECT_FALSE(missing.wait(0).has_value());
}

TEST(PeerPipe, ATimedOutReadKeepsItsBytes) {
  pipe_server server;
  ASSERT_TRUE(server.ok());
  // The test plays both ends on one thread, so the client opens the pipe first and accept has to
  // succeed for a client that is already there.
  HANDLE client = CreateFileW(server.name().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(server.accept(kWait));
  DWORD n = 0;
  WriteFile(client, "par", 3, &n, nullptr);
  EXPECT_FALSE(server.read_line(200).has_value());
  // This tells a time-out from a closed pipe: both give no line, but only the closed pipe sets
  // ended.
  EXPECT_FALSE(server.ended());
  EXPECT_EQ(server.pending(), "par");
  // Ten bytes, five for each line. The first five complete the "par" kept from before, and "next"
  // has to stay buffered for the following read.
  WriteFile(client, "tial\nnext\n", 10, &n, nullptr);
  EXPECT_EQ(server.read_line(kWait), "partial");
  EXPECT_EQ(server.read_line(kWait), "next");
  CloseHandle(client);
  EXPECT_FALSE(server.read_line(kWait).has_value());
  EXPECT_TRUE(server.ended());
}

TEST(PeerPipe, NamesAreUnique) {
  // (Wine does not enforce FILE_FLAG_FIRST_PIPE_INSTANCE, so uniqueness is all we have.)
  const auto a = vorlix::peer::unique_pipe_name();
  EXPECT_NE(a, vorlix::peer::unique_pipe_name());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(a.rfind(L"\\\\.\\pipe\\", 0), 0u);
}

// vorlix-peer.exe run as a script would: stdin in, stdout out, exit code back.
struct relay_run {
  // Empty when no exit code came within the limit, so a comparison with an expected code then
  // fails.
  std::optional<DWORD> code;
  std::string out;
  std::string err;
};

relay_run relay(std::vector<std::wstring> args, std::optional<std::string> input) {
  launch how;
  how.exe = beside_me(L"vorlix-peer.exe");
  how.args = std::move(args);
  how.input = std::move(input);
  child c(how);
  relay_run r;
  r.code = c.wait(60000);
  r.out = crlf_to_lf(c.out());
  r.err = crlf_to_lf(c.err());
  return r;
}

TEST(PeerRelay, RelaysBothWaysAndPassesTheExitCodeOn) {
  const auto probe = beside_me(L"peer_probe.exe");
  auto r = relay({probe, L"echo", L"{pipe}"}, std::string("ping\nhello world\nQUIT\n"));
  // The probe ends with 7 after QUIT and with 0 when the pipe closes, as the linger test shows, so
  // the code also tells how it ended.
  EXPECT_EQ(r.code, 7u) << r.err;
  EXPECT_EQ(r.out, "ECHO ping\nECHO hello world\nECHO QUIT\n");

  r = relay({L"--trace", probe, L"echo", L"{pipe}"}, std::string("QUIT\n"));
  EXPECT_EQ(r.code, 7u) << r.err;
  EXPECT_NE(r.out.find("-> QUIT\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<- ECHO QUIT\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-- exit code 7\n"), std::string::npos) << r.out;
}

TEST(PeerRelay, ClosesThePipeAfterInputEnds) {
  // No QUIT: once stdin ends and the linger passes, the pipe closes and the program ends.
  auto r = relay({L"--linger", L"200", beside_me(L"peer_probe.exe"), L"echo", L"{pipe}"}, std::string("one\n"));
  EXPECT_EQ(r.code, 0u) << r.err;
  EXPECT_EQ(r.out, "ECHO one\n");
}

TEST(PeerRelay, ProgramThatNeverConnectsAndBadUsage) {
  auto r = relay({L"--env", L"PEER_RELAY_X=42", beside_me(L"peer_probe.exe"), L"env", L"PEER_RELAY_X"}, std::nullopt);
  // In this mode the probe never opens the pipe, yet its output and exit code still come through,
  // next to the relay's own message on stderr.
  EXPECT_EQ(r.code, 3u);
  EXPECT_EQ(r.out, "PEER_RELAY_X=42\n");
  EXPECT_NE(r.err.find("vorlix-peer: the program ended without connecting"), std::string::npos) << r.err;

  // No program at all, a linger that is not a number, and an unknown option. The code 125 differs
  // from the 0, 3 and 7 the probe returns in these tests.
  for (const auto& bad : std::vector<std::vector<std::wstring>>{{}, {L"--linger", L"soon", L"x.exe"}, {L"--bogus", L"x.exe"}}) {
    r = relay(bad, std::nullopt);
    EXPECT_EQ(r.code, 125u);
    EXPECT_NE(r.err.find("usage: vorlix-peer.exe"), std::string::npos);
  }
}

}  // namespace
