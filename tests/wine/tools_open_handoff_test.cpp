// --open and --handoff against a listening instance, a late one, a missing and a busy pipe.
#include <string>

#include "tools_support.h"

namespace {

using namespace tools_test;

// Case strings are kept as UTF-8 so they compare directly with the pipe's bytes; only the command
// line needs UTF-16.
std::wstring u16(const std::string& s) { return vorlix::text::utf8_to_utf16(s); }

TEST(ToolsOpenMode, ListeningInstanceGetsOneMessagePerForm) {
  std::wstring existing = temp_path(L"open-target.txt");
  ASSERT_TRUE(write_file(existing, "x"));
  // The same file written as "C://..." looks like a URL but names a file.
  std::string existing_slashes = vorlix::text::utf16_to_utf8(existing);
  for (char& c : existing_slashes)
    if (c == '\\') c = '/';
  existing_slashes.replace(0, 2, existing_slashes.substr(0, 2) + "/");

  struct Case {
    std::string target;  // "" = no target argument at all
    std::string message;
  };
  const Case cases[] = {
      {"", "{\"activate\":true}\n"},
      {"https://example.com/a b?q=\"x\"", "{\"url\":\"https://example.com/a b?q=\\\"x\\\"\"}\n"},
      {"C:\\Docs\\caf\xC3\xA9 report.txt", "{\"paths\":[\"C:\\\\Docs\\\\caf\xC3\xA9 report.txt\"]}\n"},
      {existing_slashes, "{\"paths\":[\"" + existing_slashes + "\"]}\n"},
      {"C://no/such/file.txt", "{\"url\":\"C://no/such/file.txt\"}\n"},
  };
  for (const Case& c : cases) {
    // Each case needs its own collector, since one serves a single connection by default and its
    // thread then ends.
    pipe_collector instance(unique_pipe_name());
    std::wstring args = L"--open " + quote(instance.name()) + L" " +
                        quote(temp_path(L"never-started.exe"));
    if (!c.target.empty()) args += L" " + quote(u16(c.target));
    run_result r = run_launcher(args);
    EXPECT_EQ(r.code, 0u) << c.target;
    // messages() joins the serving thread, so it returns once the client has closed, or after 20 s
    // without one. The ASSERT guards the index below.
    ASSERT_EQ(instance.messages().size(), 1u) << c.target;
    EXPECT_EQ(instance.messages()[0], c.message);
  }
  DeleteFileW(existing.c_str());
}

// The environment set here is inherited by the launcher and, through it, by the instance it
// starts. Members initialise in declaration order, so pipe_ and out_ must stay above the
// scoped_env members that read them.
class ToolsOpenStart : public ::testing::Test {
 protected:
  // A log left behind would satisfy wait_for_text at once with old text.
  void SetUp() override { DeleteFileW(out_.c_str()); }
  void TearDown() override { DeleteFileW(out_.c_str()); }

  std::wstring pipe_ = unique_pipe_name();
  std::wstring out_ = temp_path(L"instance-log.txt");
  scoped_env pipe_env_{L"TOOLS_INSTANCE_PIPE", pipe_};
  scoped_env out_env_{L"TOOLS_INSTANCE_OUT", out_};
};

TEST_F(ToolsOpenStart, StartsTheApplicationOnceAndDeliversWhenItListensLate) {
  scoped_env delay(L"TOOLS_INSTANCE_DELAY_MS", L"1500");
  run_result r = run_launcher(L"--open " + quote(pipe_) + L" " +
                              quote(bin_file(L"tools_instance.exe")) + L" https://example.com/x");
  EXPECT_EQ(r.code, 0u);
  // The launcher may exit before the instance has written its log, so the file is polled.
  std::string log = wait_for_text(out_, "msg ");
  std::string want_start = "start " + vorlix::text::utf16_to_utf8(bin_dir()) + "\n";
  EXPECT_EQ(log, want_start + "msg " + hex("{\"url\":\"https://example.com/x\"}\n") + "\n");
}

// A bare file name is looked up in, and started from, the current directory.
TEST_F(ToolsOpenStart, BareExecutableNameStartsFromTheCurrentDirectory) {
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  // The current directory belongs to the whole process and the launcher inherits it. It is put
  // back before any check.
  SetCurrentDirectoryW(bin_dir().c_str());
  run_result r = run_launcher(L"--open " + quote(pipe_) + L" tools_instance.exe");
  SetCurrentDirectoryW(cwd);
  EXPECT_EQ(r.code, 0u);
  std::string log = wait_for_text(out_, "msg ");
  EXPECT_EQ(log, "start " + vorlix::text::utf16_to_utf8(bin_dir()) + "\nmsg " +
                     hex("{\"activate\":true}\n") + "\n");
}

// The application starts but never listens on the pipe it was asked about: about 15 s of
// retries, one start only, then not delivered.
TEST_F(ToolsOpenStart, GivesUpWithoutStartingASecondCopy) {
  std::wstring elsewhere = unique_pipe_name();
  // Hides the fixture's value for this test; its destructor restores that value before the fixture
  // restores the original.
  scoped_env other_pipe(L"TOOLS_INSTANCE_PIPE", elsewhere);
  run_result r = run_launcher(L"--open " + quote(pipe_) + L" " +
                              quote(bin_file(L"tools_instance.exe")) + L" https://example.com/");
  EXPECT_EQ(r.code, 1u);
  // One second of slack below the expected 15 s.
  EXPECT_GE(r.elapsed_ms, 14000u);
  // Releases the instance, which waits on the other pipe.
  HANDLE h = CreateFileW(elsewhere.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  std::string log = wait_for_text(out_, "msg ");
  EXPECT_EQ(log.find("start "), 0u);
  // Searching from offset 1 skips the start line just found at 0, so any hit is a second copy.
  EXPECT_EQ(log.find("start ", 1), std::string::npos) << log;
}

TEST_F(ToolsOpenStart, ApplicationThatCannotStartIsNotDelivered) {
  run_result r = run_launcher(L"--open " + quote(pipe_) + L" " +
                              quote(temp_path(L"no-such-app.exe")) + L" https://example.com/");
  EXPECT_EQ(r.code, 1u);
  EXPECT_EQ(r.err, "");
}

TEST(ToolsHandoffMode, SendsTheMessageByteForByteWithOneLf) {
  pipe_collector instance(unique_pipe_name());
  // The check mark is three UTF-8 bytes that must survive the trip through a UTF-16 command line.
  // The final \\t is a backslash and a letter, not a tab, and must not be unescaped.
  const std::string message = "{\"paths\":[\"a b\"]} raw \xE2\x9C\x93 \\t";
  run_result r = run_launcher(L"--handoff " + quote(instance.name()) + L" " + quote(u16(message)));
  EXPECT_EQ(r.code, 0u);
  ASSERT_EQ(instance.messages().size(), 1u);
  EXPECT_EQ(instance.messages()[0], message + "\n");
}

TEST(ToolsHandoffMode, MissingPipeIsNotDeliveredWithoutWaiting) {
  run_result r = run_launcher(L"--handoff " + quote(unique_pipe_name()) + L" hello");
  EXPECT_EQ(r.code, 1u);
  // Well under the five 200 ms waits that only a busy pipe earns.
  EXPECT_LT(r.elapsed_ms, 1000u);
}

TEST(ToolsHandoffMode, PipeThatStaysBusyIsNotDeliveredAfterFiveWaits) {
  std::wstring name = unique_pipe_name();
  // One instance at most, so a single client makes the pipe busy. No ConnectNamedPipe call is
  // needed: a client can open an instance as soon as it exists.
  HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                   0, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // Our own client takes the only instance.
  HANDLE occupant = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(occupant, INVALID_HANDLE_VALUE);

  run_result r = run_launcher(L"--handoff " + quote(name) + L" hello");
  EXPECT_EQ(r.code, 1u);
  // Five waits of 200 ms make 1000 ms; 900 leaves room for timer rounding.
  EXPECT_GE(r.elapsed_ms, 900u);
  CloseHandle(occupant);
  CloseHandle(server);
}

}  // namespace
