// Downloads a page starts in the main window, followed through the stand-in's download
// operations: the policy, the target chosen, the throttled progress and the end.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_windows.h"
#include "launch_fixture.h"
#include "polling.h"

using namespace vorlix::testing;
namespace json = vorlix::standin::json;

namespace {

// The Downloads folder outlives a test, and a name left by an earlier run would turn the expected
// "x.bin" into "x (2).bin". Two calls with one tag in the same clock tick give the same name, so
// use a different tag for each name within a test.
std::string unique(const char* tag) {
  return std::string(tag) + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64());
}

// The prefix's own Downloads folder (the test session keeps it inside the prefix).
std::string downloads_dir() {
  // Starts as null because CoTaskMemFree below runs on success and failure alike, and it accepts
  // null. On failure the result is an empty string.
  PWSTR p = nullptr;
  std::string out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &p))) out = utf8_of(p);
  CoTaskMemFree(p);
  return out;
}

// True for folders too. A path whose attributes cannot be read for whatever reason counts as
// absent.
bool exists(const std::string& path) {
  return GetFileAttributesW(vorlix::peer::to_utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The result is ignored, so a file that is already gone does not fail the test's clean-up.
void remove_file(const std::string& path) { DeleteFileW(vorlix::peer::to_utf16(path).c_str()); }

struct download_launcher : normal_launcher {
  explicit download_launcher(env_list env = {}) : normal_launcher(launch_options{true, std::move(env)}) {}

  // The handler is put on by the navigation set-up of each web view.
  bool has_handler() { return state()["handlers"]["DownloadStarting"].integer() > 0; }

  // `extra` is pasted in unescaped just before the closing brace, so it is either empty or starts
  // with a comma, as in ,"totalBytes":3000.
  json::value start(const std::string& url, const std::string& extra = "") {
    return start_in(0, url, extra);
  }
  // In web view `webview` (ids count from 1 in creation order); 0: the first live one.
  json::value start_in(int webview, const std::string& url, const std::string& extra = "") {
    if (webview)
      return call(R"j({"op":"download","webview":)j" + std::to_string(webview) + R"j(,"url":)j" + json::quote(url) +
                  extra + "}");
    return call(R"j({"op":"download","url":)j" + json::quote(url) + extra + "}");
  }
  // Plays the runtime's side: reports new progress or an end state for the download. `reason` is
  // sent with each state, but the tests give it a value only for "interrupted".
  json::value update(const json::value& download, long long bytes, const char* state = "inProgress", int reason = 0) {
    return call(R"j({"op":"downloadUpdate","event":)j" + std::to_string(download["event"].integer()) +
                R"j(,"bytes":)j" + std::to_string(bytes) + R"j(,"state":")j" + state + R"j(","reason":)j" +
                std::to_string(reason) + "}");
  }
  // Asks for the event's state as it is now. The object returned by start() is fixed at the moment
  // of the reply and does not follow later changes, such as a choice made in a dialog.
  json::value snapshot(const json::value& download) {
    return call(R"j({"op":"event","event":)j" + std::to_string(download["event"].integer()) + "}");
  }
  // The next DOWNLOAD event's JSON, raw text kept for exact comparisons.
  std::string next_text() {
    // Other lines are skipped on the way. The 9 characters cut off are "DOWNLOAD " with its space;
    // when nothing arrives in time the result is an empty string.
    auto line = server.read_until("DOWNLOAD ", launch_wait);
    return line ? line->substr(9) : std::string();
  }
  json::value next() { return json::parse(next_text()); }
};

// The navigation set-up of every web view puts the handler on: without it no download is
// ever seen, which is a fault of the launcher, not a reason to skip.
#define REQUIRE_DOWNLOAD_HANDLER(l) \
  ASSERT_TRUE(holds_within([&] { return (l).has_handler(); })) << "no download handler on the main web view"

// The top-level dialog a process shows, or null.
HWND dialog_of(DWORD pid, DWORD timeout_ms = 30000) { return wait_for_dialog(pid, timeout_ms); }

}  // namespace

// Follows one download through started, progress and done, and checks that progress events are
// thinned out without losing the first one or the one after a pause.
TEST(DownloadsLaunch, FollowedFromStartToFinishWithThrottledProgress) {
  download_launcher l;
  REQUIRE_DOWNLOAD_HANDLER(l);
  std::string dir = downloads_dir();
  ASSERT_FALSE(dir.empty());
  std::string name = unique("whole") + ".bin";
  std::string path = dir + "\\" + name;
  std::string url = "https://files.test/dl/" + name;

  json::value d = l.start(url, R"j(,"totalBytes":3000)j");
  // The reply to start() already holds the launcher's decision, so target and cancel flag can be
  // checked before any event is read.
  EXPECT_TRUE(d["handled"].boolean());
  EXPECT_FALSE(d["cancel"].boolean());
  EXPECT_EQ(d["resultFilePath"].str(), path);
  // Compared as raw text, which pins the order of the keys and the escaping as well as the values.
  EXPECT_EQ(l.next_text(), R"j({"id":1,"url":)j" + json::quote(url) + R"j(,"filename":)j" + json::quote(name) +
                               R"j(,"path":)j" + json::quote(path) + R"j(,"state":"started"})j");

  // A burst of notifications, a pause past the interval, one more, then the end.
  ULONGLONG burst_start = GetTickCount64();
  // Sends 100 to 800 bytes in quick succession. The first is expected to be reported at once, the
  // rest only as far as the interval allows.
  for (int i = 1; i <= 8; ++i) l.update(d, i * 100);
  ULONGLONG burst_ms = GetTickCount64() - burst_start;
  Sleep(300);
  l.update(d, 2500);
  l.update(d, 3000, "completed");

  std::vector<json::value> progress;
  json::value last;
  for (;;) {
    last = l.next();
    // The first event that is not progress ends the loop and is kept in `last`, where the checks
    // below expect it to be the "done" event.
    if (last["state"].str() != "progress") break;
    progress.push_back(last);
  }
  ASSERT_GE(progress.size(), 2u);
  // Two events are due anyway: the first of the burst and the one after the pause. Each full 250
  // ms of burst may add one, so a burst of 40 ms allows 2 and one of 600 ms allows 4.
  EXPECT_LE(progress.size(), 2u + burst_ms / 250) << "burst took " << burst_ms << " ms";
  EXPECT_EQ(progress.front()["bytes"].integer(), 100);
  EXPECT_EQ(progress.front()["total"].integer(), 3000);
  EXPECT_EQ(progress.front()["path"].str(), path);
  // The 3000 bytes sent with "completed" must not show up as progress; they lead straight to
  // "done".
  EXPECT_EQ(progress.back()["bytes"].integer(), 2500);
  EXPECT_EQ(last["state"].str(), "done");
  EXPECT_EQ(last["path"].str(), path);
  EXPECT_EQ(last["id"].integer(), 1);
  EXPECT_TRUE(exists(path));
  json::value end = l.snapshot(d);
  EXPECT_EQ(end["state"].str(), "completed");
  EXPECT_EQ(end["pauses"].integer() + end["resumes"].integer(), 0);  // the launcher never pauses
  EXPECT_FALSE(end["cancelledByHost"].boolean());
  remove_file(path);
  EXPECT_EQ(l.quit(), 0u);
}

// Covers the two ways a name can be taken: by a file on disk, and by a download still running.
TEST(DownloadsLaunch, TakenNamesAndDownloadsInFlightGetTheNextFreeName) {
  download_launcher l;
  REQUIRE_DOWNLOAD_HANDLER(l);
  std::string dir = downloads_dir();
  std::string stem = unique("report");
  // With the plain name and " (2)" both on disk the next free number is 3; numbering starts at 2,
  // there is no " (1)".
  std::vector<std::string> made = {dir + "\\" + stem + ".pdf", dir + "\\" + stem + " (2).pdf"};
  for (const auto& p : made) write_file(vorlix::peer::to_utf16(p), "old");

  l.start("https://x.test/" + stem + ".pdf");
  json::value first = l.next();
  EXPECT_EQ(first["path"].str(), dir + "\\" + stem + " (3).pdf");
  EXPECT_EQ(first["filename"].str(), stem + " (3).pdf");

  // Two downloads of one name at once: the second does not take the first one's name.
  std::string zip = unique("pair");
  // Neither download is finished when the second one starts, so a look at the disk alone would not
  // show that the name is taken.
  json::value a = l.start("https://x.test/" + zip + ".zip");
  json::value b = l.start("https://x.test/" + zip + ".zip");
  EXPECT_EQ(l.next()["path"].str(), dir + "\\" + zip + ".zip");
  EXPECT_EQ(l.next()["path"].str(), dir + "\\" + zip + " (2).zip");
  // Ends only the first of the pair. Its name stays taken by the finished download and " (2)" by
  // the one still running, so the third start gets " (3)".
  l.update(a, -1, "completed");
  EXPECT_EQ(l.next()["state"].str(), "done");
  l.start("https://x.test/" + zip + ".zip");
  EXPECT_EQ(l.next()["path"].str(), dir + "\\" + zip + " (3).zip");

  for (const auto& p : made) EXPECT_TRUE(exists(p));  // never overwritten
  // Only the completed zip download joins the clean-up list; the others were never brought to an
  // end.
  made.push_back(dir + "\\" + zip + ".zip");
  for (const auto& p : made) remove_file(p);
  EXPECT_EQ(l.quit(), 0u);
}

// Names that come from a page are reduced to a plain file name, and the target stays directly
// inside the Downloads folder whatever path was proposed.
TEST(DownloadsLaunch, PageNamesLandAsSafeNamesInTheDownloadsFolder) {
  download_launcher l;
  REQUIRE_DOWNLOAD_HANDLER(l);
  std::string dir = downloads_dir();
  std::string evil = unique("evil") + ".exe";
  // The runtime proposes Downloads\..\..\evil.exe for this address.
  l.start("https://x.test/..\\..\\" + evil);
  json::value e = l.next();
  EXPECT_EQ(e["filename"].str(), evil);
  EXPECT_EQ(e["path"].str(), dir + "\\" + evil);

  // CON is a device name that Windows reserves in each folder, so it gets an underscore in front.
  // The proposed folder C:\somewhere is dropped as well.
  json::value con = l.start("https://x.test/device", R"j(,"resultFilePath":"C:\\somewhere\\CON")j");
  json::value c = l.next();
  EXPECT_EQ(c["filename"].str(), "_CON");
  EXPECT_EQ(c["path"].str(), dir + "\\_CON");
  // The cleaned path must reach the runtime too, not just the event, since the runtime is what
  // writes the file.
  EXPECT_EQ(l.snapshot(con)["resultFilePath"].str(), dir + "\\_CON");

  // Windows drops dots and spaces at the end of a name, so "notes.txt. . " has to be reported as
  // the "notes.txt" it would become.
  l.start("https://x.test/trailing", R"j(,"resultFilePath":"C:\\somewhere\\notes.txt. . ")j");
  EXPECT_EQ(l.next()["filename"].str(), "notes.txt");
  EXPECT_EQ(l.quit(), 0u);
}

// Under the deny policy a download is both cancelled and marked as handled, and is still reported,
// with a null path.
TEST(DownloadsLaunch, DenyCancelsEveryDownloadAndIdsKeepCounting) {
  download_launcher l(env_list{{L"VORLIX_DOWNLOADS", L"deny"}});
  REQUIRE_DOWNLOAD_HANDLER(l);
  json::value d = l.start("https://x.test/files/a.pdf");
  EXPECT_TRUE(d["cancel"].boolean());
  EXPECT_TRUE(d["handled"].boolean());
  EXPECT_EQ(l.next_text(), R"j({"id":1,"url":"https://x.test/files/a.pdf","filename":"a.pdf","path":null,"state":"denied"})j");
  // An address ending in a slash offers no file name, so the name falls back to "download". The id
  // is 2 because the denied download before it used up 1.
  l.start("https://x.test/files/");
  EXPECT_EQ(l.next_text(), R"j({"id":2,"url":"https://x.test/files/","filename":"download","path":null,"state":"denied"})j");
  EXPECT_EQ(l.quit(), 0u);
}

// The runtime calls both endings "interrupted"; the reason number decides what is reported. Reason
// 26 gives "cancelled" with a null path, while reason 20 gives "failed" with the path kept and the
// number in the error text.
TEST(DownloadsLaunch, CancelledAndInterruptedWhileRunning) {
  download_launcher l;
  REQUIRE_DOWNLOAD_HANDLER(l);
  std::string dir = downloads_dir();
  std::string a = unique("cancel") + ".iso";
  json::value da = l.start("https://x.test/" + a);
  EXPECT_EQ(l.next()["path"].str(), dir + "\\" + a);
  l.update(da, -1, "interrupted", 26);
  EXPECT_EQ(l.next_text(), R"j({"id":1,"url":)j" + json::quote("https://x.test/" + a) + R"j(,"filename":)j" +
                               json::quote(a) + R"j(,"path":null,"state":"cancelled"})j");

  // No length known: the total reads -1.
  std::string b = unique("broken") + ".iso";
  json::value db = l.start("https://x.test/" + b);
  EXPECT_EQ(l.next()["state"].str(), "started");
  // One notification is enough for a progress event, as the first is not held back by the
  // throttle.
  l.update(db, 10);
  json::value p = l.next();
  EXPECT_EQ(p["state"].str(), "progress");
  EXPECT_EQ(p["total"].integer(), -1);
  l.update(db, -1, "interrupted", 20);
  json::value f = l.next();
  EXPECT_EQ(f["id"].integer(), 2);
  EXPECT_EQ(f["state"].str(), "failed");
  EXPECT_EQ(f["path"].str(), dir + "\\" + b);
  EXPECT_EQ(f["error"].str(), "download interrupted (20)");
  // Neither ending may leave a file under the chosen name.
  EXPECT_FALSE(exists(dir + "\\" + a) || exists(dir + "\\" + b));
  EXPECT_EQ(l.quit(), 0u);
}

TEST(DownloadsLaunch, AskShowsTheSaveDialog) {
  download_launcher l(env_list{{L"VORLIX_DOWNLOADS", L"ask"}});
  REQUIRE_DOWNLOAD_HANDLER(l);
  std::string dir = downloads_dir();

  // Cancelled: the download is cancelled with the suggested name and no path.
  json::value d = l.start("https://x.test/asked.pdf");
  EXPECT_TRUE(d["deferred"].boolean());
  HWND dialog = dialog_of(l.process->pid());
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(l.next_text(), R"j({"id":1,"url":"https://x.test/asked.pdf","filename":"asked.pdf","path":null,"state":"cancelled"})j");
  json::value s = l.snapshot(d);
  EXPECT_TRUE(s["cancel"].boolean());
  EXPECT_TRUE(s["completed"].boolean());

  // Accepted: the suggested name in the Downloads folder.
  std::string name = unique("chosen") + ".txt";
  json::value d2 = l.start("https://x.test/" + name);
  dialog = dialog_of(l.process->pid());
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  json::value started = l.next();
  EXPECT_EQ(started["id"].integer(), 2);
  EXPECT_EQ(started["state"].str(), "started");
  EXPECT_EQ(started["path"].str(), dir + "\\" + name);
  json::value s2 = l.snapshot(d2);
  EXPECT_FALSE(s2["cancel"].boolean());
  EXPECT_TRUE(s2["completed"].boolean());
  EXPECT_EQ(s2["resultFilePath"].str(), dir + "\\" + name);

  // The same name chosen again while that download runs: the next free variant.
  json::value d3 = l.start("https://x.test/" + name);
  dialog = dialog_of(l.process->pid());
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  auto [stem, ext] = std::pair(name.substr(0, name.rfind('.')), name.substr(name.rfind('.')));
  json::value again = l.next();
  EXPECT_EQ(again["state"].str(), "started");
  EXPECT_EQ(again["path"].str(), dir + "\\" + stem + " (2)" + ext);
  EXPECT_EQ(l.snapshot(d3)["resultFilePath"].str(), dir + "\\" + stem + " (2)" + ext);
  EXPECT_EQ(l.quit(), 0u);
}

// A name chosen in the dialog that only a file holds (the dialog asked before replacing
// it) is taken as chosen; so is a name whose download has ended.
TEST(DownloadsLaunch, AskedNamesOfFilesAndEndedDownloadsAreTakenAsChosen) {
  download_launcher l(env_list{{L"VORLIX_DOWNLOADS", L"ask"}, {L"VORLIX_TEST_AUTODLG_ANSWER", L"yes"}});
  REQUIRE_DOWNLOAD_HANDLER(l);
  const std::string dir = downloads_dir();
  ASSERT_FALSE(dir.empty());
  const std::string name = unique("replaced") + ".txt", path = dir + "\\" + name;
  HANDLE h = CreateFileW(vorlix::peer::to_utf16(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  json::value d = l.start("https://x.test/" + name);
  json::value started = l.next();
  EXPECT_EQ(started["state"].str(), "started");
  EXPECT_EQ(started["path"].str(), path);
  l.update(d, 10, "completed");
  json::value end = l.next();
  while (end["state"].str() == "progress") end = l.next();
  EXPECT_EQ(end["state"].str(), "done");

  json::value d2 = l.start("https://x.test/" + name);
  json::value again = l.next();
  EXPECT_EQ(again["state"].str(), "started");
  EXPECT_EQ(again["path"].str(), path);
  EXPECT_EQ(l.snapshot(d2)["resultFilePath"].str(), path);
  EXPECT_EQ(l.quit(), 0u);
  remove_file(path);
}

TEST(DownloadsLaunch, IdsAreSharedAcrossWindowsDeniedOnesIncluded) {
  download_launcher l(env_list{{L"VORLIX_DOWNLOADS", L"deny"}});
  REQUIRE_DOWNLOAD_HANDLER(l);
  l.send("WINOPEN second\thttps://x.test/second");
  json::value list;
  ULONGLONG end = GetTickCount64() + 10000;
  do {
    list = l.call(R"j({"op":"list"})j")["webviews"];
    if (list.size() >= 2) break;
    Sleep(50);
  } while (GetTickCount64() < end);
  ASSERT_GE(list.size(), 2u) << "no secondary window opened";
  int second = static_cast<int>(list[1]["webview"].integer());
  json::value state = l.call(R"j({"op":"state","webview":)j" + std::to_string(second) + "}");
  ASSERT_GT(state["handlers"]["DownloadStarting"].integer(), 0) << "no download handler in the secondary window";

  l.start("https://x.test/one.bin");
  l.start_in(second, "https://x.test/two.bin");
  l.start("https://x.test/three.bin");
  for (int id = 1; id <= 3; ++id) {
    json::value d = l.next();
    EXPECT_EQ(d["id"].integer(), id);
    EXPECT_EQ(d["state"].str(), "denied");
  }
  EXPECT_EQ(l.quit(), 0u);
}
