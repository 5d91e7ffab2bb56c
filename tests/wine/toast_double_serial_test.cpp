// NOTIFY against doubles of the toast classes registered in the prefix as Windows
// registers them (XmlDocument, ToastNotification, ToastNotificationManager): the document
// the launcher hands over as the reader parsed it, the identity steps before the notifier,
// clicks, buttons and replies raised by the test reaching the backend, and every failing
// step ending on the balloon.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "doubles_client.h"
#include "headless_fixture.h"
#include "launch_fixture.h"
#include "polling.h"
#include "process_windows.h"
#include "shell_balloons.h"

using namespace vorlix::testing;
using vorlix::doubles::ask_doubles;
using vorlix::doubles::journal_file;
using vorlix::doubles::registered_runtime_class;
using vorlix::doubles::starting_with;
namespace peer = vorlix::peer;

namespace {

const wchar_t* const toast_classes[] = {L"Windows.Data.Xml.Dom.XmlDocument", L"Windows.UI.Notifications.ToastNotification",
                                        L"Windows.UI.Notifications.ToastNotificationManager"};

std::wstring programs_folder() {
  wchar_t appdata[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata);
  return std::wstring(appdata) + L"\\Microsoft\\Windows\\Start Menu\\Programs";
}

// A headless launcher titled `title` whose toast classes are the doubles (a test may take
// one away again).
struct toast_launch {
  std::vector<std::unique_ptr<registered_runtime_class>> classes;
  journal_file journal{fresh_dir(L"toast") + L"\\journal.txt"};
  std::wstring title;
  peer::pipe_server server;
  std::unique_ptr<peer::child> process;

  explicit toast_launch(const std::wstring& t, const std::wstring& script = L"") : title(t) {
    for (const wchar_t* c : toast_classes) {
      classes.push_back(std::make_unique<registered_runtime_class>(c));
      EXPECT_TRUE(classes.back()->ok());
    }
    env_list env = {journal.env(), {L"VORLIX_LAUNCHER_DEBUG", L"1"}};
    if (!script.empty()) env.push_back({L"VORLIX_DOUBLES_FAIL", script});
    peer::launch how = headless_launch_of(server, env);
    how.args.push_back(title);
    process = std::make_unique<peer::child>(how);
    EXPECT_TRUE(server.accept(wire_wait, process.get())) << process->err();
    EXPECT_TRUE(server.read_line(wire_wait));  // theme
  }
  ~toast_launch() {
    server.write_line("QUIT");
    EXPECT_EQ(process->wait(wire_wait), 0u);
    DeleteFileW((programs_folder() + L"\\" + title + L".lnk").c_str());
    for (const auto& line : journal.lines()) EXPECT_EQ(line.rfind("violation", 0), std::string::npos) << line;
  }
  void send(const std::string& line) { EXPECT_TRUE(server.write_line(line)); }
  std::vector<std::string> wait_for_line(const std::string& prefix) {
    return journal.wait_for([&](const std::vector<std::string>& l) { return !starting_with(l, prefix).empty(); });
  }
  std::string ask(const std::string& request) { return ask_doubles(process->pid(), request).value_or("no answer"); }
  std::string app() const { return "vorlix." + peer::to_utf8(title); }
  HWND host() const { return top_window_of(process->pid(), L"VorlixHost"); }
  // Whether the shell's tray holds the balloon's icon (id 1 on the host window).
  bool tray_has_icon() const {
    NOTIFYICONDATAW probe{};
    probe.cbSize = sizeof probe;
    probe.hWnd = host();
    probe.uID = 1;
    return probe.hWnd && Shell_NotifyIconW(NIM_MODIFY, &probe);
  }
};

std::size_t index_of(const std::vector<std::string>& lines, const std::string& prefix) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return lines.size();
}

const std::string fffd = "\xEF\xBF\xBD";

}  // namespace

TEST(ToastDouble, TheDocumentAndTheIdentityReachTheToastPlatform) {
  toast_launch t(L"td-document-test");
  t.send("NOTIFY n1\tFish & <chips> \x1b[1m\tBody \"quoted\"\tSub\t1\t"
         "[{\"id\":\"open\",\"title\":\"Open\\\\nnow\"},{\"id\":\"r\",\"title\":\"Send\",\"reply\":true,"
         "\"placeholder\":\"Say\\\\tit\"},{\"title\":\"no id\"}]");
  std::vector<std::string> lines = t.wait_for_line("toast shown ");
  const std::vector<std::string> shown = starting_with(lines, "toast shown ");
  ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(lines);
  // As parsed: escapes resolved, a control character replaced, line breaks and tabs kept
  // in the attributes, sound on (no audio element), the action without an id dropped.
  EXPECT_EQ(shown[0], "toast shown 1 app=" + t.app() +
                          " toast{visual{binding[template=\"ToastGeneric\"]{"
                          "text{\"Fish & <chips> " + fffd + "[1m\"} text{\"Body \\\"quoted\\\"\"} text{\"Sub\"}}} "
                          "actions{input[id=\"reply\" placeHolderContent=\"Say\\tit\" type=\"text\"] "
                          "action[arguments=\"action:open\" content=\"Open\\nnow\"] "
                          "action[arguments=\"action:r\" content=\"Send\" hint-inputId=\"reply\"]}}");
  // Document, toast, its handler, then the notifier for the process's own id once the
  // Start-menu shortcut exists.
  const std::size_t loaded = index_of(lines, "xml loaded "), created = index_of(lines, "toast created 1"),
                    handler = index_of(lines, "toast 1 add_Activated"), notifier = index_of(lines, "toast notifier "),
                    show = index_of(lines, "toast shown 1");
  EXPECT_LT(loaded, created);
  EXPECT_LT(created, handler);
  EXPECT_LT(handler, notifier);
  EXPECT_LT(notifier, show);
  ASSERT_LT(notifier, lines.size());
  // The process's id as the shell tells it back (Wine's shell cannot: "unreadable").
  const std::string head = "toast notifier app=" + t.app() + " process=";
  EXPECT_TRUE(lines[notifier].rfind(head + t.app() + " shortcuts=", 0) == 0 ||
              lines[notifier].rfind(head + "unreadable shortcuts=", 0) == 0)
      << lines[notifier];
  EXPECT_NE(lines[notifier].find(peer::to_utf8(t.title) + ".lnk"), std::string::npos) << lines[notifier];
  EXPECT_FALSE(t.tray_has_icon());  // no balloon

  // Sound off and nothing but an id: one empty text and the silent audio element.
  t.send("NOTIFY n2");
  lines = t.wait_for_line("toast shown 2");
  EXPECT_EQ(starting_with(lines, "toast shown 2").at(0),
            "toast shown 2 app=" + t.app() +
                " toast{visual{binding[template=\"ToastGeneric\"]{text}} audio[silent=\"true\"]}");
  EXPECT_EQ(starting_with(lines, "toast notifier ").size(), 2u);
}

TEST(ToastDouble, ClicksButtonsAndRepliesReachTheBackend) {
  toast_launch t(L"td-activation-test");
  t.send("NOTIFY n1\tT\tB\t\t0\t[{\"id\":\"ok\"},{\"id\":\"r\",\"reply\":true}]");
  t.wait_for_line("toast shown 1");
  struct row {
    const char* request;  // raised on the toast, from a thread of the double's
    const char* line;     // what the backend gets
  };
  const row rows[] = {
      {"toast activate 1 ", "NOTIFYCLICK n1"},
      {"toast activate 1 action:ok", "NOTIFYACTION n1\tok\t"},
      {"toast activate 1 action:r\treply=fine, thanks", "NOTIFYACTION n1\tr\tfine, thanks"},
      {"toast activate 1 action:r\treply=two\nlines\tand\\slash", "NOTIFYACTION n1\tr\ttwo\\nlines"},
      {"toast activate 1 action:r\tother=not the reply", "NOTIFYACTION n1\tr\t"},
      {"toast activate 1 action:r\treply=a\\b\rc", "NOTIFYACTION n1\tr\ta\\\\b\\rc"},
      {"toast activate 1 launch-args", "NOTIFYCLICK n1"},  // anything but "action:" is the body
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.request);
    EXPECT_EQ(t.ask(r.request), "ok 1 handlers");
    EXPECT_EQ(t.server.read_until("NOTIFY", wire_wait), r.line);
  }
  // A dismissal means nothing to the backend: the next line is the next click's.
  EXPECT_EQ(t.ask("toast dismiss 1 UserCanceled"), "ok 0 handlers");
  EXPECT_EQ(t.ask("toast activate 1 "), "ok 1 handlers");
  EXPECT_EQ(t.server.read_until("NOTIFY", wire_wait), "NOTIFYCLICK n1");
}

TEST(ToastDouble, TheThirtyThirdToastReleasesTheFirst) {
  toast_launch t(L"td-many-test");
  for (int i = 1; i <= 33; ++i) t.send("NOTIFY m" + std::to_string(i) + "\tT");
  std::vector<std::string> lines = t.wait_for_line("toast released 1");
  EXPECT_EQ(starting_with(lines, "toast released "), std::vector<std::string>{"toast released 1"});
  std::string live = "ok";
  for (int i = 2; i <= 33; ++i) live += " " + std::to_string(i);
  EXPECT_EQ(t.ask("toast live"), live);
  // The first toast's handler went with it.
  EXPECT_EQ(t.ask("toast activate 1 "), "error no live toast 1");
  EXPECT_EQ(t.ask("toast activate 2 "), "ok 1 handlers");
  EXPECT_EQ(t.server.read_until("NOTIFY", wire_wait), "NOTIFYCLICK m2");
}

// Any step that fails puts the same notification on the balloon, which the shell's tray
// then shows. One launcher takes every case (the runtime reads a class's registration at
// each activation), so the tray holds one icon throughout: Wine's tray can refuse a new
// icon for a while after a launcher quits with its balloon showing.
TEST(ToastDouble, AFailingStepEndsOnTheBalloon) {
  toast_launch t(L"td-fallback-test", L"toast.Show=0x80070490");
  struct row {
    const char* id;
    const wchar_t* unregister;  // the class taken away before this notification
    const char* journal;        // what the double saw fail
  };
  const row rows[] = {
      {"f1", nullptr, "toast Show failed 80070490"},
      {"f2", L"Windows.UI.Notifications.ToastNotificationManager", "toast created 2"},
      {"f3", L"Windows.Data.Xml.Dom.XmlDocument", nullptr},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    if (r.unregister)
      for (auto& c : t.classes)
        if (c && c->name == r.unregister) c.reset();
    const std::string title = "Only title " + std::to_string(++n);
    t.send(std::string("NOTIFY ") + r.id + "\t" + title);
    const std::string shown = std::string("notification ") + r.id + " shown as a balloon";
    ASSERT_TRUE(holds_within([&] { return t.process->err().find(shown) != std::string::npos; }, 10000))
        << t.process->err();
    EXPECT_NE(t.process->err().find(std::string("notification ") + r.id + ": no toast, a balloon instead"),
              std::string::npos);
    // The title alone becomes the balloon's text (an empty text shows no balloon).
    EXPECT_NE(t.process->err().find(shown + " (title 0 units, text 12 units"), std::string::npos) << t.process->err();
    EXPECT_TRUE(t.tray_has_icon());
    EXPECT_TRUE(shell_shows_balloon(vorlix::peer::to_utf16(title)));
    std::vector<std::string> lines = t.journal.lines();
    EXPECT_TRUE(starting_with(lines, "toast shown").empty());
    if (r.journal) EXPECT_FALSE(starting_with(lines, r.journal).empty()) << ::testing::PrintToString(lines);
  }
}
