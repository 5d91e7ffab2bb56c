// The pipe link, seen from the backend's end of the pipe. Scenarios that need the link's
// process-wide state run in link_probe.exe; the stateless parts run here.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "peer/peer.h"
#include "wire/link.h"
#include "platform/sid.h"
#include "platform/win_handle.h"

namespace {

using vorlix::peer::beside_me;
using vorlix::peer::child;
using vorlix::peer::crlf_to_lf;
using vorlix::peer::launch;
using vorlix::peer::pipe_server;

// Milliseconds, an upper bound for each single wait. A passing test goes on as soon as the line,
// connection or exit arrives, so raising it slows only failures.
constexpr DWORD kWait = 15000;

// Both variables are listed for removal so that a value in the test runner's own environment can't
// change a result. Tests that need one add it to set_env afterwards, so they depend on set_env
// winning over unset_env for the same name.
launch probe(const std::wstring& mode, const std::wstring& pipe, std::vector<std::wstring> extra = {}) {
  launch how;
  how.exe = beside_me(L"link_probe.exe");
  how.args = {mode, pipe};
  how.args.insert(how.args.end(), extra.begin(), extra.end());
  how.unset_env = {L"VORLIX_PIPE_TOKEN", L"VORLIX_LAUNCHER_DEBUG"};
  return how;
}

// Starts the probe against `server`, waits for its connection.
std::unique_ptr<child> start_connected(pipe_server& server, launch how) {
  auto c = std::make_unique<child>(how);
  // EXPECT rather than ASSERT, because ASSERT macros return without a value and don't compile in a
  // function that returns one. After a failure here the caller still runs on to its own reads.
  EXPECT_TRUE(c->ok()) << c->start_error();
  EXPECT_TRUE(server.accept(kWait, c.get()));
  return c;
}

TEST(LinkGreeting, GreetsThenRemovesTheToken) {
  // A token with a line break would tear the first line: no greeting, still removed.
  const std::pair<std::wstring, bool> rows[] = {{L"s3cr3t-token", true}, {L"ab\ncd", false}, {L"ab\rcd", false}};
  for (const auto& [token, greeted] : rows) {
    SCOPED_TRACE(vorlix::peer::to_utf8(token));
    pipe_server server;
    launch how = probe(L"greet", server.name(), {token});
    how.set_env.emplace_back(L"VORLIX_PIPE_TOKEN", token);
    auto c = start_connected(server, how);
    if (greeted) EXPECT_EQ(server.read_line(kWait), "HELLO " + vorlix::peer::to_utf8(token));
    // For the two tokens with a break this must be the very first line on the pipe, so a greeting
    // sent by mistake fails this comparison. The C runtime keeps its own copy of the environment,
    // hence separate os and crt results.
    EXPECT_EQ(server.read_line(kWait), "TOKEN before=set os=unset crt=unset");
    EXPECT_EQ(c->wait(kWait), 0u);
  }
}

TEST(LinkConnect, RetriesUntilThePipeAppears) {
  const std::wstring name = vorlix::peer::unique_pipe_name(L"link-late");
  child c(probe(L"connect", name));
  ASSERT_TRUE(c.ok());
  // The probe is already trying a name that doesn't exist yet. At 100 ms between attempts this
  // lets about seven fail, far from the limit of 50.
  Sleep(700);
  pipe_server server(name);
  ASSERT_TRUE(server.ok());
  ASSERT_TRUE(server.accept(kWait, &c));
  EXPECT_EQ(server.read_line(kWait), "CONNECTED");
  EXPECT_EQ(c.wait(kWait), 0u);
}

TEST(LinkConnect, WaitsForABusyPipeToFreeAnInstance) {
  pipe_server server(vorlix::peer::unique_pipe_name(L"link-busy"), 1);
  ASSERT_TRUE(server.ok());
  // Takes the only instance, so the probe finds a pipe that exists but is busy, unlike the missing
  // pipe in the test above.
  HANDLE occupant = CreateFileW(server.name().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(occupant, INVALID_HANDLE_VALUE);
  child c(probe(L"connect", server.name()));
  ASSERT_TRUE(c.ok());
  Sleep(1500);  // a few busy attempts
  EXPECT_TRUE(c.running());
  CloseHandle(occupant);
  // Closing the client's end doesn't free the instance. The server has to disconnect it before
  // another client can connect, so without this call the probe would stay busy until it gave up.
  DisconnectNamedPipe(server.handle());
  ASSERT_TRUE(server.accept(kWait, &c));
  EXPECT_EQ(server.read_line(kWait), "CONNECTED");
  EXPECT_EQ(c.wait(kWait), 0u);
}

TEST(LinkConnect, GivesUpOnAMissingPipe) {
  // 50 attempts 100 ms apart: about five seconds; the bound only catches a hang.
  child c(probe(L"connect", vorlix::peer::unique_pipe_name(L"link-missing")));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.wait(60000), 1u);
  EXPECT_EQ(crlf_to_lf(c.out()), "connect failed\n");
}

// Half the threads leave their lines to whichever thread is writing; none may be lost,
// torn or reordered, and all are out once every sender has returned.
TEST(LinkLines, ConcurrentWritersNeverInterleave) {
  constexpr int kThreads = 8;
  constexpr int kLines = 150;
  pipe_server server;
  auto c = start_connected(server, probe(L"lines", server.name(), {std::to_wstring(kThreads), std::to_wstring(kLines)}));
  // operator[] creates a missing entry as 0, so each thread's numbering has to start at 0.
  std::map<int, int> next;  // thread -> next expected line number
  int total = 0;
  for (;;) {
    auto line = server.read_line(kWait);
    ASSERT_TRUE(line.has_value()) << "after " << total << " lines";
    if (*line == "DONE") break;
    std::istringstream in(*line);
    std::string tag, body;
    // If the line ends right after the tag, t keeps its -1 and the range check below stops the
    // test before t is used as a key or a length.
    int t = -1, i = -1;
    in >> tag >> t >> i >> body;
    ASSERT_EQ(tag, "L") << *line;
    ASSERT_TRUE(t >= 0 && t < kThreads) << *line;
    // Only the order within one thread is fixed; whole lines of different threads may come in any
    // order.
    ASSERT_EQ(i, next[t]) << "thread " << t;
    // Length and letter both depend on the thread: thread 0 sends 300 times 'a', thread 7 sends
    // 300 + 97 * 7 = 979 times 'h'. A piece of another thread's line therefore shows as a wrong
    // letter or a wrong length.
    ASSERT_EQ(body, std::string(300 + 97 * t, static_cast<char>('a' + t))) << "torn line of thread " << t;
    ++next[t];
    ++total;
  }
  // 8 * 150 = 1200. Lines missing from the end of a thread's run leave no gap in its numbers, so
  // only this total reveals them.
  EXPECT_EQ(total, kThreads * kLines);
  EXPECT_EQ(server.received().find('\r'), std::string::npos);
  EXPECT_EQ(c->wait(kWait), 0u);
}

// Lines left to a writer that the backend holds up go out after its own, before it returns,
// and before the process ends when it ends the launcher's way meanwhile.
TEST(LinkLines, LinesLeftToABlockedWriterFollowItsLine) {
  struct {
    const wchar_t* mode;
    std::vector<std::string> after;
  } cases[] = {{L"held", {"N 1", "N 2", "N 3", "DONE"}}, {L"held-exit", {"N 1", "N 2", "N 3"}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << std::string(k.mode, k.mode + wcslen(k.mode)));
    pipe_server server;
    const std::wstring queued = L"Local\\vorlix-link-held-" + std::to_wstring(GetCurrentProcessId());
    vorlix::win::unique_handle event(CreateEventW(nullptr, TRUE, FALSE, queued.c_str()));
    ASSERT_TRUE(event);
    auto c = start_connected(server, probe(k.mode, server.name(), {queued}));
    ASSERT_EQ(WaitForSingleObject(event.get(), kWait), WAIT_OBJECT_0);
    auto big = server.read_line(kWait);
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->size(), 2 + (std::size_t{4} << 20));
    for (const auto& want : k.after) EXPECT_EQ(server.read_line(kWait), want);
    EXPECT_EQ(c->wait(kWait), 0u);
    EXPECT_EQ(server.read_line(kWait), std::nullopt) << "nothing more, and the pipe ends with the process";
  }
}

// A sender that waits is not let go while its line still waits for the backend, even
// when the line before it has gone.
TEST(LinkLines, AWaitingSenderReturnsOnlyOnceItsLineIsOut) {
  pipe_server server;
  const std::wstring returned = L"Local\\vorlix-link-waiting-" + std::to_wstring(GetCurrentProcessId());
  vorlix::win::unique_handle event(CreateEventW(nullptr, TRUE, FALSE, returned.c_str()));
  ASSERT_TRUE(event);
  auto c = start_connected(server, probe(L"waiting", server.name(), {returned}));
  // Give the probe time to queue its second line behind the first, held one.
  Sleep(500);
  auto first = server.read_line(kWait);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size(), 2 + (std::size_t{4} << 20));  // sizes only: these lines are too long to print
  // The second line is larger than the pipe holds: until it is read its sender must wait.
  EXPECT_EQ(WaitForSingleObject(event.get(), 1000), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the sender returned before its line was out";
  auto second = server.read_line(kWait);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->size(), 2 + (std::size_t{4} << 20));
  EXPECT_EQ(WaitForSingleObject(event.get(), kWait), WAIT_OBJECT_0);
  EXPECT_EQ(server.read_line(kWait), "DONE");
  EXPECT_EQ(c->wait(kWait), 0u);
}

// The queue's buffers do not keep the size of a large line once it is out.
TEST(LinkLines, ALargeLineLeavesNoLargeBufferBehind) {
  pipe_server server;
  const std::wstring queued = L"Local\\vorlix-link-memory-" + std::to_wstring(GetCurrentProcessId());
  vorlix::win::unique_handle event(CreateEventW(nullptr, TRUE, FALSE, queued.c_str()));
  ASSERT_TRUE(event);
  auto c = start_connected(server, probe(L"memory", server.name(), {queued}));
  ASSERT_EQ(WaitForSingleObject(event.get(), kWait), WAIT_OBJECT_0);
  auto big = server.read_line(kWait);
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->size(), 2 + (std::size_t{16} << 20));  // sizes only: these lines are too long to print
  auto small = server.read_line(kWait);
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(small->size(), 3u);
  auto grown = server.read_line(kWait);
  ASSERT_TRUE(grown.has_value());
  std::istringstream words(*grown);
  std::string word;
  unsigned long megabytes = 0, before = 0;
  words >> word >> megabytes >> before;
  ASSERT_EQ(word, "GROWN") << *grown;
  ASSERT_GT(before, 0u) << "the probe could not read its memory use";
  EXPECT_LT(megabytes, 8u) << "MB still held after the line went out: " << *grown;
  EXPECT_EQ(c->wait(kWait), 0u);
}

TEST(LinkLines, LinesWithRawBreaksAreDropped) {
  // The bytes on the pipe must be the same in both modes; debug only adds one note on stderr for
  // each of the three dropped lines.
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "quiet");
    pipe_server server;
    launch how = probe(L"drop", server.name());
    if (debug) how.set_env.emplace_back(L"VORLIX_LAUNCHER_DEBUG", L"1");
    auto c = start_connected(server, how);
    EXPECT_EQ(server.read_line(kWait), "after");
    EXPECT_EQ(c->wait(kWait), 0u);
    // Compares everything received, so a fragment of a dropped line would show even if it had no
    // line end.
    EXPECT_EQ(server.received(), "after\n");
    const std::string note = "launcher: dropped a wire line with a raw line break\n";
    EXPECT_EQ(crlf_to_lf(c->err()), debug ? note + note + note : "");
  }
}

TEST(LinkLines, RepliesAreExactBytes) {
  pipe_server server;
  auto c = start_connected(server, probe(L"replies", server.name()));
  EXPECT_EQ(server.read_until("END", kWait), "END");
  const std::string unsupported = "{\"ok\":false,\"error\":\"unsupported on windows\"}";
  EXPECT_EQ(unsupported.size(), 45u);
  // The third GOT has nothing after its two spaces, and an empty line follows it. Both must reach
  // the pipe as they are, neither trimmed nor skipped.
  EXPECT_EQ(server.received(), "GOT 7 null\nGOT q42 " + unsupported + "\nGOT  \n\nEND\n");
  EXPECT_EQ(c->wait(kWait), 0u);
}

// On a handle opened for synchronous I/O, Windows holds a write back until a pending read ends.
// The backend sends nothing before it has the first line, so a link that behaved that way would
// leave both sides waiting.
TEST(LinkTransfer, PendingReadDoesNotHoldUpWritesAndABreakIsQuiet) {
  pipe_server server;
  auto c = start_connected(server, probe(L"read", server.name()));
  // Sent by another thread while the probe's reader waits in its read.
  EXPECT_EQ(server.read_line(kWait), "WRITTEN WHILE READING");
  ASSERT_TRUE(server.write("ping\n"));
  EXPECT_EQ(server.read_line(kWait), "ECHO ping");
  server.close();
  EXPECT_EQ(c->wait(kWait), 0u);
  EXPECT_EQ(crlf_to_lf(c->out()), "read ended\n");
}

TEST(LinkTransfer, FailsWithoutAConnection) {
  char buf[8];
  // Starts at a value other than 0 to prove that a failed transfer resets the count.
  unsigned long moved = 99;
  EXPECT_FALSE(vorlix::wire::pipe_transfer(false, buf, sizeof buf, &moved));
  EXPECT_EQ(moved, 0u);
  vorlix::wire::send_line("nowhere");  // no pipe: nothing happens
}

// --- SIDs and the peer check -------------------------------------------------------

vorlix::platform::sid_bytes well_known(WELL_KNOWN_SID_TYPE type) {
  vorlix::platform::sid_bytes sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  // The buffer has room for the largest SID, while the Everyone SID takes 12 bytes. same_sid
  // rejects trailing bytes, so an untrimmed result would not even equal itself.
  sid.resize(size);
  return sid;
}

TEST(SameSid, ComparesUsersByTheirSids) {
  const auto own = vorlix::platform::own_user_sid();
  ASSERT_FALSE(own.empty());
  const auto system = well_known(WinLocalSystemSid);
  const auto world = well_known(WinWorldSid);
  const auto network = well_known(WinNetworkSid);
  ASSERT_EQ(system.size(), world.size());  // same length, different SIDs
  // The altered copies are also compared with themselves below: identical bytes are not enough,
  // each side must be exactly one well-formed SID.
  auto longer = own;
  longer.push_back(0);
  auto shorter = own;
  shorter.pop_back();
  auto garbage = vorlix::platform::sid_bytes(own.size(), 0xff);
  struct row {
    const char* what;
    // These references bind to locals and, in the "system and system" row, to a temporary. Brace
    // initialisation of an aggregate extends that temporary's life to that of rows; a constructor
    // in row would end this and leave the reference dangling.
    const vorlix::platform::sid_bytes& a;
    const vorlix::platform::sid_bytes& b;
    bool same;
  };
  const vorlix::platform::sid_bytes none;
  const row rows[] = {
      {"own and own", own, own, true},
      {"system and system", system, well_known(WinLocalSystemSid), true},
      {"own and system", own, system, false},
      {"system and world, equal length", system, world, false},
      {"world and network", world, network, false},
      {"empty", none, own, false},
      {"both empty", none, none, false},
      {"trailing byte", longer, own, false},
      {"trailing byte on both", longer, longer, false},
      {"truncated", shorter, shorter, false},
      {"not a SID", garbage, garbage, false},
  };
  for (const auto& r : rows) EXPECT_EQ(vorlix::platform::same_sid(r.a, r.b), r.same) << r.what;
}

TEST(PeerCheck, PassesForAServerOfThisUserAndFailsForOtherHandles) {
  pipe_server server;
  ASSERT_TRUE(server.ok());
  vorlix::win::unique_handle client(
      CreateFileW(server.name().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(client);
  EXPECT_TRUE(vorlix::wire::peer_check(client.get()));

  // A valid handle that is not a pipe, so the check has to fail on the kind of object and not just
  // on a bad handle value.
  vorlix::win::unique_handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_FALSE(vorlix::wire::peer_check(event.get()));
  EXPECT_FALSE(vorlix::wire::peer_check(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(vorlix::wire::peer_check(nullptr));
}

// --- PIPELOCK -----------------------------------------------------------------------

std::string sid_text(PSID sid) {
  vorlix::win::unique_local<LPWSTR> text;
  if (!ConvertSidToStringSidW(sid, text.put())) return "?";
  return vorlix::peer::to_utf8(text.get());
}

// "<type> <sid>" per ACE, as read back from the pipe object.
std::vector<std::string> dacl_of(HANDLE pipe) {
  PACL dacl = nullptr;
  // dacl points into this descriptor's memory, so sd must live until the last ACE is read, and
  // dacl is never freed by itself.
  vorlix::win::unique_local<PSECURITY_DESCRIPTOR> sd;
  // A null DACL grants everyone full access. It is reported as text that can't match an expected
  // list, and so is a failed query.
  if (GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                      sd.put()) != ERROR_SUCCESS || dacl == nullptr)
    return {"no DACL"};
  std::vector<std::string> aces;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<ACE_HEADER*>(ace);
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);  // same layout as the denied ACE
    // Windows may hand back the generic bit as it was set or already mapped to the file rights, so
    // either form counts as "all".
    const bool all = allowed->Mask == GENERIC_ALL || (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
    const char* type = header->AceType == ACCESS_ALLOWED_ACE_TYPE ? "allow"
                       : header->AceType == ACCESS_DENIED_ACE_TYPE ? "deny"
                                                                   : "other";
    aces.push_back(std::string(type) + (all ? " all " : " partial ") +
                   sid_text(const_cast<DWORD*>(&allowed->SidStart)));
  }
  return aces;
}

TEST(PipeLock, SetsTheProtectedDaclOnThePipe) {
  pipe_server server;
  ASSERT_TRUE(server.ok());
  ASSERT_TRUE(server.add_instance());  // PIPELOCK arrives as one more client
  child c(probe(L"pipelock", server.name()));
  EXPECT_EQ(c.wait(kWait), 0u);
  EXPECT_EQ(c.err(), "");
  auto own = vorlix::platform::own_user_sid();
  // S-1-5-2 is the network group and S-1-5-18 is Local System. The order is compared too: Windows
  // evaluates ACEs from first to last, so the deny must precede the allow for the user, or a
  // network logon of that user would get in.
  const std::vector<std::string> expected = {"deny all S-1-5-2", "allow all " + sid_text(own.data()),
                                             "allow all S-1-5-18"};
  EXPECT_EQ(dacl_of(server.handle()), expected);
}

TEST(PipeLock, ReportsWhyItFailed) {
  // A missing pipe, and a pipe whose one instance is taken.
  const std::wstring missing = vorlix::peer::unique_pipe_name(L"lock-missing");
  pipe_server busy(vorlix::peer::unique_pipe_name(L"lock-busy"), 1);
  ASSERT_TRUE(busy.ok());
  vorlix::win::unique_handle taken(
      CreateFileW(busy.name().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(taken);
  // 2 is ERROR_FILE_NOT_FOUND and 231 is ERROR_PIPE_BUSY. The probe still exits with 0, so stderr
  // is the only place where the failure shows.
  const std::pair<std::wstring, const char*> rows[] = {{missing, "2"}, {busy.name(), "231"}};
  for (const auto& [name, code] : rows) {
    child c(probe(L"pipelock", name));
    EXPECT_EQ(c.wait(kWait), 0u);
    EXPECT_EQ(crlf_to_lf(c.err()), "launcher: PIPELOCK " + vorlix::peer::to_utf8(name) + " failed (" + code + ")\n");
  }
}

// --- hand-off write -----------------------------------------------------------------

TEST(HandoffWrite, DeliversTheWholeMessage) {
  pipe_server server;
  ASSERT_TRUE(server.ok());
  const std::string message = "url https://example.test/a?b=c\n";
  // Runs on the thread that accepts and reads afterwards, so the call has to return while the
  // message still waits unread in the pipe.
  EXPECT_EQ(vorlix::wire::handoff_write(server.name_utf8(), message), 0);
  ASSERT_TRUE(server.accept(kWait));
  EXPECT_EQ(server.read_line(kWait), "url https://example.test/a?b=c");
  EXPECT_FALSE(server.read_line(kWait).has_value());
  // read_line gives no value on a timeout as well; this shows that the writer closed its end.
  EXPECT_TRUE(server.ended());
  EXPECT_EQ(server.received(), message);
}

TEST(HandoffWrite, NotDeliveredWhenThePipeIsMissingOrBusy) {
  EXPECT_EQ(vorlix::wire::handoff_write(vorlix::peer::to_utf8(vorlix::peer::unique_pipe_name(L"handoff-missing")),
                                        "activate\n"),
            1);
  pipe_server busy(vorlix::peer::unique_pipe_name(L"handoff-busy"), 1);
  ASSERT_TRUE(busy.ok());
  vorlix::win::unique_handle taken(
      CreateFileW(busy.name().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(taken);
  EXPECT_EQ(vorlix::wire::handoff_write(busy.name_utf8(), "activate\n"), 1);
  // The pipe's one instance belongs to the first client: nothing reached it.
  EXPECT_TRUE(busy.accept(0));
  // The first client stays connected, so the pipe doesn't end and a passing run spends the whole
  // 200 ms here, which is why kWait isn't used.
  EXPECT_FALSE(busy.read_line(200).has_value());
}

}  // namespace
