#include <gtest/gtest.h>

#include <set>

#include "services/downloads/download_events.h"
#include "services/downloads/download_names.h"
#include "services/downloads/download_policy.h"
#include "services/downloads/download_watch.h"

using namespace vorlix::services::downloads;

TEST(DownloadPolicy, WordsAndIds) {
  EXPECT_EQ(policy_of("deny"), policy::deny);
  EXPECT_EQ(policy_of("ask"), policy::ask);
  // A word that is neither policy, wrong case included, falls back to automatic.
  for (const char* w : {"", "auto", "Deny", "ASK", "whatever"}) EXPECT_EQ(policy_of(w), policy::automatic) << w;
  download_ids ids;
  EXPECT_EQ(ids.next(), 1u);
  EXPECT_EQ(ids.next(), 2u);
}

// Trailing dots and spaces go first, and if nothing is left the name is "download". Forbidden and
// control characters become one underscore each. Windows device names get a leading underscore,
// judged without case on the part before the first dot with its trailing spaces ignored: "Nul
// .tar.gz" is treated as NUL, while COM10 and "console" are ordinary names. The bytes C2 B9 are a
// superscript one, which Windows also reserves after COM.
TEST(DownloadNames, PageNamesBecomeSafeFileNames) {
  struct { const char* in; const char* out; } cases[] = {
      {"report.pdf", "report.pdf"},
      {"", "download"},
      {"...", "download"},
      {". . ", "download"},
      {"evil.exe. . .", "evil.exe"},
      {"a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h"},
      {"dir/x\\y", "dir_x_y"},
      {"tab\there\x01", "tab_here_"},
      {"CON", "_CON"},
      {"con.txt", "_con.txt"},
      {"Nul .tar.gz", "_Nul .tar.gz"},
      {"COM1", "_COM1"},
      {"lpt9.log", "_lpt9.log"},
      {"COM\xC2\xB9", "_COM\xC2\xB9"},
      {"conin$", "_conin$"},
      {"COM10", "COM10"},
      {"console.log", "console.log"},
      {"CON.", "_CON"},
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.in), c.out) << c.in;
}

TEST(DownloadNames, SuggestedNameIsTheLastComponent) {
  EXPECT_EQ(suggested_name("C:\\Users\\u\\Downloads\\report.pdf"), "report.pdf");
  EXPECT_EQ(suggested_name("C:/x/y.zip"), "y.zip");
  EXPECT_EQ(suggested_name("plain.bin"), "plain.bin");
  EXPECT_EQ(suggested_name("C:\\Users\\u\\Downloads\\"), "download");
  // Only the text after the last separator survives, so ".." components cannot lead out of the
  // folder.
  EXPECT_EQ(suggested_name("C:\\Users\\u\\Downloads\\..\\..\\evil.exe"), "evil.exe");
  EXPECT_EQ(suggested_name("C:\\Downloads\\CON"), "_CON");
}

TEST(DownloadNames, NumberedVariants) {
  EXPECT_EQ(numbered_name("report.pdf", 3), "report (3).pdf");
  EXPECT_EQ(numbered_name("archive.tar.gz", 2), "archive.tar (2).gz");
  EXPECT_EQ(numbered_name("README", 2), "README (2)");
  // The number goes before the last dot. Here that dot is the first character, so the stem is
  // empty and the name starts with the space.
  EXPECT_EQ(numbered_name(".profile", 2), " (2).profile");
  EXPECT_EQ(downloads_folder("D:\\Dl", "C:\\Users\\u"), "D:\\Dl");
  // The profile's Downloads folder is used when no folder is configured; with neither, the result
  // is empty.
  EXPECT_EQ(downloads_folder("", "C:\\Users\\u"), "C:\\Users\\u\\Downloads");
  EXPECT_EQ(downloads_folder("", ""), "");
}

TEST(DownloadNames, FirstFreeNameAndNeverAnExistingOne) {
  std::set<std::string> existing = {"C:\\D\\report.pdf", "C:\\D\\report (2).pdf"};
  auto taken = [&](const std::string& p) { return existing.count(p) != 0; };
  EXPECT_EQ(free_target("C:\\D", "report.pdf", taken), "C:\\D\\report (3).pdf");
  EXPECT_EQ(free_target("C:\\D", "new.pdf", taken), "C:\\D\\new.pdf");

  // Every variant taken: nothing, rather than the plain name (which would overwrite).
  int asked = 0;
  // The comma operator counts the call and then reports the path as taken.
  auto all = [&](const std::string&) { return ++asked, true; };
  EXPECT_EQ(free_target("C:\\D", "x.bin", all), std::nullopt);
  EXPECT_EQ(asked, 999);  // the plain name and 2..999
}

TEST(DownloadNames, ReservedNamesAreNotChosenTwice) {
  name_reservations held;
  auto taken = [&](const std::string& p) { return held.held(p); };
  auto first = free_target("C:\\D", "a.zip", taken);
  ASSERT_TRUE(first && held.reserve(*first));
  auto second = free_target("C:\\D", "a.zip", taken);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, "C:\\D\\a (2).zip");
  EXPECT_TRUE(held.reserve(*second));
  EXPECT_FALSE(held.reserve("c:\\d\\A.ZIP"));  // the file system folds case
  held.release(*first);
  held.release("c:\\d\\A.ZIP");
  EXPECT_EQ(free_target("C:\\D", "a.zip", taken), "C:\\D\\a.zip");
}

TEST(DownloadNames, AskedNamesNeverShareATargetWithADownloadInFlight) {
  const std::set<std::string> in_flight = {"C:\\D\\asked-ok.pdf", "C:\\D\\asked-ok (2).pdf", "C:\\E\\only"};
  const std::set<std::string> existing = {"C:\\D\\asked-ok (3).pdf", "C:\\D\\mine.txt"};
  auto held = [&](const std::string& p) { return in_flight.count(p) != 0; };
  auto taken = [&](const std::string& p) { return existing.count(p) != 0; };
  struct { const char* chosen; std::optional<std::string> target; } cases[] = {
      {"", ""},                                              // cancelled stays cancelled
      {"C:\\D\\mine.txt", "C:\\D\\mine.txt"},            // an existing file the dialog agreed to replace
      {"C:\\D\\free.pdf", "C:\\D\\free.pdf"},
      {"C:\\D\\asked-ok.pdf", "C:\\D\\asked-ok (4).pdf"},  // in flight: past held and existing variants
      {"C:\\E\\only", "C:\\E\\only (2)"},                 // no extension: the number at the end
  };
  for (const auto& c : cases) EXPECT_EQ(asked_target(c.chosen, held, taken), c.target) << c.chosen;
  auto all = [](const std::string&) { return true; };
  EXPECT_EQ(asked_target("C:\\D\\x.bin", all, all), std::nullopt);  // nothing free: refused, not shared
}

// Two downloads given the same path (an "ask" answered twice alike): the first to end
// must not free the name the second still writes.
TEST(DownloadNames, ANameHeldTwiceStaysHeldUntilBothEnd) {
  name_reservations held;
  EXPECT_TRUE(held.reserve("C:\\D\\a.zip"));
  EXPECT_FALSE(held.reserve("C:\\D\\a.zip"));
  held.release("C:\\D\\a.zip");
  EXPECT_TRUE(held.held("C:\\D\\a.zip"));
  held.release("C:\\D\\a.zip");
  EXPECT_FALSE(held.held("C:\\D\\a.zip"));
  held.release("C:\\D\\a.zip");  // an extra release is harmless
  EXPECT_FALSE(held.held("C:\\D\\a.zip"));
}

namespace {
// The quotes in the URL and the backslashes in the path make the exact lines below check JSON
// escaping too.
download_info info() { return {7, "https://x.test/r?a=\"b\"", "r.bin", "C:\\D\\r.bin"}; }
}  // namespace

TEST(DownloadEvents, ExactLines) {
  // An empty path is written as null.
  EXPECT_EQ(download_line({1, "https://x.test/a", "a.pdf", ""}, download_state::denied),
            R"j(DOWNLOAD {"id":1,"url":"https://x.test/a","filename":"a.pdf","path":null,"state":"denied"})j");
  EXPECT_EQ(download_line(info(), download_state::started),
            R"j(DOWNLOAD {"id":7,"url":"https://x.test/r?a=\"b\"","filename":"r.bin","path":"C:\\D\\r.bin","state":"started"})j");
  // A total of 0 is reported as -1, meaning the size is not known.
  EXPECT_EQ(download_progress_line(info(), 10, 0),
            R"j(DOWNLOAD {"id":7,"url":"https://x.test/r?a=\"b\"","filename":"r.bin","path":"C:\\D\\r.bin","state":"progress","bytes":10,"total":-1})j");
  // A negative byte count is clamped to 0.
  EXPECT_EQ(download_progress_line(info(), -5, 100).find(R"j("bytes":0,"total":100})j") != std::string::npos, true);
  EXPECT_EQ(download_failed_line(info(), 2),
            R"j(DOWNLOAD {"id":7,"url":"https://x.test/r?a=\"b\"","filename":"r.bin","path":"C:\\D\\r.bin","state":"failed","error":"download interrupted (2)"})j");
}

TEST(DownloadWatch, ThrottlesProgressAndReportsTheEndOnce) {
  download_watch w(info());
  std::vector<std::uint64_t> reported;
  // A fake clock: notifications every 100 ms; the first always counts, then >= 250 ms.
  for (std::uint64_t t : {1000, 1100, 1200, 1249, 1250, 1400, 1499, 1500, 1749, 1750})
    if (w.progress(t, static_cast<std::int64_t>(t), 5000)) reported.push_back(t);
  // The interval runs from the last reported time, not the last notification: 1249 is 249 ms after
  // 1000 and is dropped, 1250 is reported, and 1499 is again 1 ms short.
  EXPECT_EQ(reported, (std::vector<std::uint64_t>{1000, 1250, 1500, 1750}));

  EXPECT_FALSE(w.state_changed(operation_state::in_progress, 0));
  auto done = w.state_changed(operation_state::completed, 0);
  ASSERT_TRUE(done);
  EXPECT_NE(done->find(R"j("path":"C:\\D\\r.bin","state":"done"})j"), std::string::npos);
  // The first ending closes the watch: a repeated or different ending and even much later progress
  // give no line.
  EXPECT_FALSE(w.state_changed(operation_state::completed, 0));
  EXPECT_FALSE(w.state_changed(operation_state::interrupted, 26));
  EXPECT_FALSE(w.progress(99999, 1, 1));
}

TEST(DownloadWatch, InterruptReasons) {
  download_watch cancelled(info());
  // This one reason counts as a cancellation, not a failure: the path becomes null and there is no
  // error text, but the file name stays. Other reasons, such as 20 below, give "failed" with the
  // number in the message.
  auto c = cancelled.state_changed(operation_state::interrupted, interrupt_user_canceled);
  ASSERT_TRUE(c);
  EXPECT_NE(c->find(R"j("path":null,"state":"cancelled"})j"), std::string::npos);
  EXPECT_NE(c->find(R"j("filename":"r.bin")j"), std::string::npos);

  download_watch failed(info());
  auto f = failed.state_changed(operation_state::interrupted, 20);
  ASSERT_TRUE(f);
  EXPECT_NE(f->find(R"j("state":"failed","error":"download interrupted (20)"})j"), std::string::npos);
}
