// Serial: the mouse query moves the desktop's cursor, which other tests drive too.
// A launched main window driven over the wire: WINSTATE and WINGEOM as the backend sees
// them, GET answers compared with what this process reads from Win32 for the same
// window, and bad input that must change nothing and answer nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "launch_fixture.h"

namespace vorlix::testing {
namespace {

using standin::json::value;

// A running launcher, its main window and a way to stay in step with it. Commands are not
// acknowledged, so a GET is sent behind them as a marker: once its answer arrives, the commands
// before it have been handled and their reports have been read. After that, this process can look
// at the window through Win32.
struct launched {
  normal_launcher l;
  HWND main = nullptr;
  // Numbers the GET ids, so an answer is matched to its own question and not to an earlier one.
  int sync = 0;

  explicit launched(launch_options opts = {}) : l(std::move(opts)) {
    main = top_of(l.state_when(navigated));
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // start is recorded here and the test goes on.
    EXPECT_TRUE(IsWindow(main));
    l.server.pass_over({});  // these tests are about the window reports
  }

  // Every line up to the answer of a GET sent behind the commands, and that answer.
  std::vector<std::string> lines_until_answer(const std::string& query, std::string* answer = nullptr) {
    const std::string id = "s" + std::to_string(++sync);
    l.send("GET " + id + " " + query);
    std::vector<std::string> lines;
    // The space after the id matters: without it, waiting for "GOT s1" would also accept "GOT
    // s10". Lines read on the way are collected, without the answer itself.
    auto got = l.server.read_until("GOT " + id + " ", launch_wait, &lines);
    EXPECT_TRUE(got);
    // "GOT " and the space after the id make 5 characters; for the id "s1" the answer starts at
    // offset 7. If the wait runs out, the caller's string is left as it was.
    if (answer && got) *answer = got->substr(5 + id.size());
    return lines;
  }
  // Drops the lines read before the answer. Reports that a test wants to check must be fetched
  // with lines_until_answer before the next ask, or they are lost.
  value ask(const std::string& query) {
    std::string answer;
    lines_until_answer(query, &answer);
    bool ok = false;
    value v = standin::json::parse(answer, &ok);
    EXPECT_TRUE(ok) << query << ": " << answer;
    return v;
  }
};

// Keeps the order of arrival. A line shorter than the prefix compares unequal and is left out.
std::vector<std::string> starting_with(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

// fullscreen, maximized, minimized of a WINSTATE line (focus comes and goes with the
// desktop's activation and is left out).
std::tuple<bool, bool, bool> shape_of(const std::string& line) {
  const value v = standin::json::parse(line.substr(line.find('{')));
  return {v["fullscreen"].boolean(), v["maximized"].boolean(), v["minimized"].boolean()};
}

}  // namespace

TEST(WindowReports, WinstateFollowsEachChangeOnceAndInOrder) {
  launched t;
  t.lines_until_answer("win");  // start-up reports are behind us

  std::vector<std::string> states;
  // Fetches the reports after each single command, so a change is seen on its own and not merged
  // with the one the next command causes.
  auto run = [&](const char* op) {
    t.l.send(std::string("WINOP ") + op);
    for (auto& line : starting_with(t.lines_until_answer("win"), "WINSTATE ")) states.push_back(line);
  };
  for (const char* op : {"zoom", "zoom", "minimize", "restore", "zoom", "fullscreen 1", "fullscreen 0",
                         "pos 40 50", "pos 60 70", "pxsize 500 400"}) {
    run(op);
  }
  ASSERT_FALSE(states.empty());
  for (std::size_t i = 0; i < states.size(); ++i) {
    // rfind with position 0 looks at the start of the line alone, so this is a prefix test; it
    // fixes the window id and the first key.
    EXPECT_EQ(states[i].rfind("WINSTATE main {\"fullscreen\":", 0), 0u) << states[i];
    if (i) EXPECT_NE(states[i], states[i - 1]) << "a repeated report";
  }
  // The shapes in order, each change once; maximized and then full screen is full screen only.
  std::vector<std::tuple<bool, bool, bool>> shapes;
  // Drops neighbouring lines of equal shape. Two reports that differ in focus alone are both
  // valid, yet must count as one change here.
  for (const auto& line : states)
    if (shapes.empty() || shapes.back() != shape_of(line)) shapes.push_back(shape_of(line));
  // The first seven commands give one shape each; the last three, which move and size, add none.
  // Leaving full screen goes back to maximized, the state it was entered from.
  const std::vector<std::tuple<bool, bool, bool>> want = {
      {false, true, false},  {false, false, false}, {false, false, true}, {false, false, false},
      {false, true, false},  {true, false, false},  {false, true, false},
  };
  EXPECT_EQ(shapes, want);
  // Moving and sizing a restored window changes no state: the last report stands.
  EXPECT_EQ(t.l.quit(), 0u);
}

TEST(WindowReports, WingeomAfterGeomOnOnePerMoveSizeAndDragEnd) {
  launched t;
  // A real move before reports are switched on, so the empty result shows that they start off and
  // not that nothing happened.
  t.l.send("WINOP pos 10 10");
  EXPECT_TRUE(starting_with(t.lines_until_answer("win"), "WINGEOM ").empty());  // off at start

  t.l.send("WINOP geom 1");
  t.l.send("WINOP pos 30 40");
  EXPECT_EQ(starting_with(t.lines_until_answer("win"), "WINGEOM "), std::vector<std::string>{"WINGEOM main"});
  t.l.send("WINOP pxsize 420 300");
  EXPECT_EQ(starting_with(t.lines_until_answer("win"), "WINGEOM "), std::vector<std::string>{"WINGEOM main"});

  // A drag: moves inside the loop report nothing; its end reports once.
  SendMessageW(t.main, WM_ENTERSIZEMOVE, 0, 0);
  for (int x : {50, 60, 70}) SetWindowPos(t.main, nullptr, x, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(starting_with(t.lines_until_answer("win"), "WINGEOM ").empty());
  SendMessageW(t.main, WM_EXITSIZEMOVE, 0, 0);
  // Three moves, one report: the end of the drag stands for them all.
  EXPECT_EQ(starting_with(t.lines_until_answer("win"), "WINGEOM "), std::vector<std::string>{"WINGEOM main"});

  t.l.send("WINOP geom 0");
  t.l.send("WINOP pos 80 90");
  EXPECT_TRUE(starting_with(t.lines_until_answer("win"), "WINGEOM ").empty());
  EXPECT_EQ(t.l.quit(), 0u);
}

TEST(WindowReports, QueriesAnswerWhatWin32Says) {
  launched t;
  t.l.send("WINOP pos 70 80");
  // The answer also shows that the move has been carried out, so the rectangles read next belong
  // to the same position as the reported one.
  value v = t.ask("win");
  RECT wr{}, cr{};
  GetWindowRect(t.main, &wr);
  GetClientRect(t.main, &cr);
  EXPECT_EQ(v["x"].integer(), wr.left);
  EXPECT_EQ(v["x"].integer(), 70);
  EXPECT_EQ(v["y"].integer(), 80);
  // width and height are the client area, and "outer" is the whole window. A client rectangle
  // starts at 0, 0, so its right and bottom are already the size.
  EXPECT_EQ(v["width"].integer(), cr.right);
  EXPECT_EQ(v["height"].integer(), cr.bottom);
  EXPECT_EQ(v["outer"]["width"].integer(), wr.right - wr.left);
  EXPECT_EQ(v["visible"].boolean(), IsWindowVisible(t.main) != FALSE);
  EXPECT_EQ(v["resizable"].boolean(), (GetWindowLongPtrW(t.main, GWL_STYLE) & WS_THICKFRAME) != 0);
  EXPECT_EQ(v["screenId"].integer(), 0);

  t.l.send("WINOP hide");
  EXPECT_FALSE(t.ask("win")["visible"].boolean());
  EXPECT_FALSE(IsWindowVisible(t.main));
  t.l.send("WINOP show");
  EXPECT_TRUE(t.ask("win")["visible"].boolean());
  EXPECT_TRUE(IsWindowVisible(t.main));
  t.l.send("WINOP ontop 1");
  EXPECT_TRUE(t.ask("win")["alwaysOnTop"].boolean());
  EXPECT_TRUE(GetWindowLongPtrW(t.main, GWL_EXSTYLE) & WS_EX_TOPMOST);
  t.l.send("WINOP ontop 0");

  EXPECT_EQ(t.ask("windows").dump(), R"(["main"])");
  value screens = t.ask("screens");
  // Stops the test if the count is wrong, because the first screen is read right after.
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0]["width"].integer(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(screens[0]["height"].integer(), GetSystemMetrics(SM_CYSCREEN));

  // Wine moves the X pointer asynchronously: wait until another process sees it there.
  SetCursorPos(200, 300);
  value mouse = t.ask("mouse");
  // Up to 50 tries with a pause of 20 ms, about a second plus the queries. The position is set
  // again each time in case something else moved the cursor meanwhile.
  for (int i = 0; i < 50 && mouse["x"].integer() != 200; ++i) {
    Sleep(20);
    SetCursorPos(200, 300);
    mouse = t.ask("mouse");
  }
  POINT q{200, 300};
  // Turns the screen point into coordinates relative to the client area, which is what the
  // "window" part of the answer holds.
  ScreenToClient(t.main, &q);
  EXPECT_EQ(mouse["x"].integer(), 200);
  EXPECT_EQ(mouse["window"]["x"].integer(), q.x);
  EXPECT_EQ(mouse["window"]["y"].integer(), q.y);
  EXPECT_EQ(t.ask("mouse:nope")["window"]["x"].integer(), q.x);  // the host window is the main window

  std::string answer;
  EXPECT_EQ(t.ask("item:x")["exists"].boolean(), false);  // no such menu item
  // Query names are matched exactly, so "WIN" and "win " are unknown. An unknown query still gets
  // an answer, null, which keeps a waiting caller from hanging.
  for (const char* q : {"win:nope", "WIN", "win ", "bogus", "traypos", "battery"}) {
    t.lines_until_answer(q, &answer);
    EXPECT_EQ(answer, "null") << q;
  }
  t.lines_until_answer("fgscreen", &answer);
  EXPECT_EQ(answer, "0");
  EXPECT_TRUE(t.ask("idle")["seconds"].is_number());
  // Both processes read the same system counter, so the numbers agree as long as nothing changes
  // the clipboard in between.
  EXPECT_EQ(t.ask("clipboard:count")["changeCount"].integer(), static_cast<long long>(GetClipboardSequenceNumber()));
  EXPECT_EQ(t.l.quit(), 0u);
}

TEST(WindowReports, FullScreenChromeAndZoomOnTheMainWindow) {
  launch_options opts;
  // Makes the launcher write its "dragdbg" lines to the error output, which the end of the test
  // searches.
  opts.env = {{L"VORLIX_LAUNCHER_DEBUG", L"1"}};
  launched t(opts);
  RECT before{};
  GetWindowRect(t.main, &before);

  t.l.send("WINOP fullscreen 1");
  value v = t.ask("win");
  EXPECT_TRUE(v["fullscreen"].boolean());
  RECT full{};
  GetWindowRect(t.main, &full);
  EXPECT_EQ(full.right - full.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(full.bottom - full.top, GetSystemMetrics(SM_CYSCREEN));
  t.l.send("WINOP fullscreen 0");
  EXPECT_FALSE(t.ask("win")["fullscreen"].boolean());
  RECT after{};
  GetWindowRect(t.main, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);

  RECT client{};
  GetClientRect(t.main, &client);
  t.l.send("CHROME 0");
  v = t.ask("win");
  EXPECT_FALSE(v["chrome"]["frame"].boolean());
  EXPECT_FALSE(GetWindowLongPtrW(t.main, GWL_STYLE) & WS_CAPTION);
  RECT framed_off{};
  GetClientRect(t.main, &framed_off);
  EXPECT_EQ(framed_off.right, client.right);  // the page keeps its size
  // On the wire the chrome fields are separated by tabs: the frame first, then the controls.
  t.l.send("CHROME 1\tclose");
  v = t.ask("win");
  EXPECT_TRUE(v["chrome"]["frame"].boolean());
  EXPECT_EQ(v["chrome"]["windowControls"].dump(), R"(["close"])");

  // Two tabs put the value in the third field, transparency.
  t.l.send("CHROME \t\t1");
  // Waits for the state to show the new background instead of reading it once, so a change that
  // arrives late is still seen.
  value s = t.l.state_when([](const value& st) { return st["background"][0].integer() == 0; });
  EXPECT_EQ(s["background"].dump(), "[0,0,0,0]");
  t.l.send("CHROME \t\t0");
  s = t.l.state_when([](const value& st) { return st["background"][0].integer() == 255; });
  EXPECT_EQ(s["background"].dump(), "[255,255,255,255]");

  t.l.send("WINOP zoomfactor 1.5");
  t.l.send("WINOP zoomfactor 0");  // ignored
  t.l.send("WINOP zoomfactor -2");
  t.l.send("WINOP zoomfactor inf");
  // The answer comes after all four zoom commands, so the factor read next is the final one: 1.5,
  // with zero, negative and infinite values refused.
  t.ask("win");
  EXPECT_EQ(t.l.state()["zoom"].number(), 1.5);

  EXPECT_EQ(t.l.quit(), 0u);
  // Read after the launcher has quit, when its error output is complete.
  const std::string err = t.l.process->err();
  EXPECT_NE(err.find("dragdbg: chrome 'main' transparent=1 ctrl=1 setbg=0\n"), std::string::npos) << err;
  EXPECT_NE(err.find("dragdbg: chrome 'main' transparent=0 ctrl=1 setbg=0\n"), std::string::npos) << err;
}

TEST(WindowReports, HugeSizesSaturateInsteadOfCollapsingTheWindow) {
  launched t;
  t.l.send("SIZE 400 300");
  t.lines_until_answer("win");
  // The largest 32-bit int. A frame of 16 pixels added in 32 bits would wrap to -2147483633.
  t.l.send("SIZE 2147483647 2147483647");
  t.lines_until_answer("win");
  RECT client{};
  GetClientRect(t.main, &client);
  // An overflowed sum would ask for a negative size and leave a sliver of a window.
  EXPECT_GE(client.right - client.left, 400);
  EXPECT_GE(client.bottom - client.top, 300);
  // An ordinary size must still be met exactly afterwards, so the huge request leaves nothing
  // behind that distorts later ones.
  t.l.send("SIZE 320 200");
  t.lines_until_answer("win");
  GetClientRect(t.main, &client);
  EXPECT_EQ(client.right - client.left, 320);
  EXPECT_EQ(client.bottom - client.top, 200);
}

TEST(WindowReports, BadIdsNumbersAndPositionsChangeNothingAndAnswerNothing) {
  launched t;
  t.l.send("WINOP pos 100 120");
  t.lines_until_answer("win");
  RECT before{};
  GetWindowRect(t.main, &before);
  // The commands go out back to back with a single GET behind them. They mix unknown window ids,
  // missing or malformed numbers, screens that do not exist, unknown words and commands with no
  // argument.
  for (const char* line :
       {"WINOP@nope pos 0 0", "WINOP@nope hide", "WINOP pxsize 0 0", "WINOP pxsize 100", "WINOP pxsize -1 -1",
        "WINOP pos 5", "WINOP pos x y", "WINOP spos 3 0 0", "WINOP spos -1 0 0", "WINOP spos 0 nan 1",
        "WINOP spos 0", "WINOP minsize 10", "WINOP fsscreen 9", "WINOP nonsense", "CHROME@nope 0",
        "RESIZEWIN@nope se", "DRAGWIN@nope", "DRAGWIN", "RESIZEWIN x", "WINOP"}) {
    t.l.send(line);
  }
  std::vector<std::string> lines = t.lines_until_answer("win");
  // The closing GET's own answer is not in these lines, so any "GOT" found here would be a reply
  // to one of the bad commands.
  EXPECT_TRUE(starting_with(lines, "GOT ").empty());
  RECT after{};
  GetWindowRect(t.main, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  // The list includes a "hide" for an unknown id, which must not fall through to the main window.
  EXPECT_TRUE(IsWindowVisible(t.main));

  // Huge positions saturate rather than wrap; the window is rescued onto the screen after.
  t.l.send("WINOP pos 99999999999 -99999999999");
  t.l.send("WINOP spos 0 1e400 -1e400");
  t.l.send("WINOP pxsize 99999999999 99999999999");
  t.l.send("WINOP minsize 99999999999x99999999999");
  t.l.send("WINOP pxsize 400 300");
  t.l.send("WINOP onscreen");
  value v = t.ask("win");
  // The width is 400 although a huge minimum was set just before: the minimum does not hold back a
  // size set by command.
  EXPECT_EQ(v["width"].integer(), 400);
  EXPECT_GE(v["x"].integer(), 0);
  EXPECT_LT(v["x"].integer(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(t.l.quit(), 0u);
  EXPECT_EQ(t.l.process->err(), "");
}

TEST(WindowReports, ADisplayChangeBringsWindowsBackUnlessRescueIsOff) {
  launched t;
  // Puts the window wholly off the screen and announces a display change without changing the real
  // display mode. The GET that follows lets the launcher handle commands queued so far before the
  // position is read.
  auto lost_and_display_changed = [&] {
    SetWindowPos(t.main, nullptr, -3000, -2000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Gives up after 5000 ms, so a launcher that has stopped responding cannot block the test.
    SendMessageTimeoutW(t.main, WM_DISPLAYCHANGE, 24, MAKELPARAM(1280, 1024), SMTO_NORMAL, 5000, nullptr);
    t.lines_until_answer("win");
    RECT r{};
    GetWindowRect(t.main, &r);
    return r;
  };
  RECT r = lost_and_display_changed();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // A sent WM_DISPLAYCHANGE overtakes a posted command, so each switch is answered first.
  t.l.send("WINOP rescue 0");
  t.lines_until_answer("win");
  // With the rescue off, the window must stay exactly where it was put.
  r = lost_and_display_changed();
  EXPECT_EQ(r.left, -3000);
  t.l.send("WINOP rescue 1");
  t.lines_until_answer("win");
  r = lost_and_display_changed();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(t.l.quit(), 0u);
}

TEST(WindowReports, HeadlessHasNoMainWindow) {
  // Starts the launcher by hand, because the launched helper waits for a main window and there is
  // none here.
  peer::pipe_server server;
  peer::launch how;
  how.exe = peer::beside_me(L"vorlix-launcher.exe");
  how.args = {L"page.html", server.name()};
  how.set_env = {{L"VORLIX_NO_MAIN_WINDOW", L"1"}};
  // Removed so that values inherited from the environment of the test run cannot change how the
  // launcher starts.
  how.unset_env = {L"VORLIX_PIPE_TOKEN", L"VORLIX_LAUNCHER_DEBUG"};
  peer::child process(how);
  ASSERT_TRUE(server.accept(launch_wait, &process)) << process.err();
  // Takes the first line off the pipe, so the reads further down begin with the answers.
  ASSERT_TRUE(server.read_line(launch_wait)) << process.err();  // theme
  for (const char* line : {"WINOP hide", "WINOP show", "WINOP show 0", "WINOP rescue 0", "WINOP center",
                           "CHROME 0", "DRAGWIN", "WINOP geom 1"})
    server.write_line(line);
  server.write_line("GET a win");
  server.write_line("GET b windows");
  server.write_line("GET c mouse");
  // Lines are read one by one without skipping. That the next one is this answer shows that none
  // of the commands before it, "geom 1" included, produced a line.
  EXPECT_EQ(server.read_line(launch_wait), "GOT a null");
  EXPECT_EQ(server.read_line(launch_wait), "GOT b []");
  auto mouse = server.read_line(launch_wait);
  // The line is dereferenced next, so a missing one has to end the test here.
  ASSERT_TRUE(mouse);
  EXPECT_EQ(mouse->rfind("GOT c {\"x\":", 0), 0u) << *mouse;  // relative to the hidden host window
  server.write_line("QUIT");
  EXPECT_EQ(process.wait(launch_wait), 0u);
}

}  // namespace vorlix::testing
