// Line recognition: every row of the command table, in order, with its argument cutting.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "recognise_support.h"

namespace vorlix::wire {
namespace {

using std::nullopt;

struct line_case {
  std::string line;
  std::optional<command> expected;
};

const std::string unsupported = "{\"ok\":false,\"error\":\"unsupported on windows\"}";
const std::string status_unsupported = "{\"status\":\"unsupported\"}";
const std::string not_built_in = "{\"ok\":false,\"error\":\"not built in\"}";

// Lines recognised outside any builder block. Added one statement at a time: one huge
// brace initialiser of variants costs the compiler gigabytes.
std::vector<line_case> plain_lines() {
  std::vector<line_case> cases;
  auto add = [&](std::string line, std::optional<command> want) { cases.push_back({std::move(line), std::move(want)}); };
  // RET: both spaces required; status read the way atoi reads it
  add("RET q42 0 {}", replies::ret{"q42", 0, "{}"});
  add("RET abc 1 {\"a\": 1}", replies::ret{"abc", 1, "{\"a\": 1}"});
  add("RET w1:7 0 ", replies::ret{"w1:7", 0, ""});
  add("RET id  5 x", replies::ret{"id", 5, "5 x"});
  add("RET id x7 {}", replies::ret{"id", 0, "{}"});
  add("RET q42 0", nullopt);
  add("RET q42", nullopt);
  add("RET", nullopt);
  // EVAL: separator required, script unescaped, @ form needs its space
  add("EVAL 1+1", run_script::eval{"main", "1+1"});
  add("EVAL a\\nb\\tc\\\\d", run_script::eval{"main", "a\nb\tc\\d"});
  add("EVAL@w1 go()", run_script::eval{"w1", "go()"});
  add("EVAL@ go()", run_script::eval{"", "go()"});
  add("EVAL@* go()", run_script::eval{"*", "go()"});
  add("EVAL@w1", nullopt);
  add("EVAL", nullopt);
  add("EVALX 1", nullopt);
  // TITLE: byte for byte, CR kept
  add("TITLE@w1 Hello there", window_commands::title_at{"w1", "Hello there"});
  add("TITLE@w1", nullopt);
  add("TITLE Hi\\n", window_commands::title{"Hi\\n"});
  add("TITLE Hi\r", window_commands::title{"Hi\r"});
  add("TITLE ", window_commands::title{""});
  add("TITLE", nullopt);
  // SIZE: "%d %d" with defaults per form
  add("SIZE 800", window_commands::size{"main", 800, 640});
  add("SIZE 800 600", window_commands::size{"main", 800, 600});
  add("SIZE ", window_commands::size{"main", 960, 640});
  add("SIZE@w1 x", window_commands::size{"w1", 600, 400});
  add("SIZE@w1 300 200", window_commands::size{"w1", 300, 200});
  add("SIZE@w1", nullopt);
  // WINOPEN before WINOP; field 4 is WxH
  add("WINOPEN w1\tpage.html", secondary::winopen{{"w1", "page.html"}, 600, 400});
  add("WINOPEN w1\tp\tT\t800x500", secondary::winopen{{"w1", "p", "T", "800x500"}, 800, 500});
  add("WINOPEN w1\tp\tT\tbig", secondary::winopen{{"w1", "p", "T", "big"}, 600, 400});
  add("WINOPEN", nullopt);
  add("WINOPENw1", nullopt);
  add("PIPELOCK \\\\.\\pipe\\x", cmd::pipelock{"\\\\.\\pipe\\x"});
  add("WINCLOSE w1", secondary::winclose{"w1"});
  // DLG: id space required, fields byte for byte
  add("DLG q1 alert\thello\\n", dialogs::dlg{"q1", {"alert", "hello\\n"}});
  add("DLG q1", nullopt);
  add("MENURESET@w2", menus::menureset{"w2"});
  // MENU outside a block matches nothing
  add("MENU File", nullopt);
  add("MENUROLE window", nullopt);
  add("ITEM a\tA", nullopt);
  add("SEP", nullopt);
  add("SUBEND", nullopt);
  add("TRAYREMOVE", [] { cmd::tray t; t.remove = true; return command{t}; }());
  // WINOP
  add("WINOP show", ops::winop{"main", "show"});
  add("WINOP@w1 move 1 2", ops::winop{"w1", "move 1 2"});
  add("WINOP@w1", nullopt);
  add("WINOP", nullopt);
  add("WINOPX", nullopt);
  add("CTXCLEAR", cmd::context_menu{{}, false});
  add("CTXSUPPRESS 1", context::ctxsuppress{true});
  add("CTXSUPPRESS 1\r", context::ctxsuppress{false});
  add("CTXSUPPRESS yes", context::ctxsuppress{false});
  // HKREG: at least two fields
  add("HKREG h1 boss\tctrl+shift+k", hotkeys::hkreg{"h1", "boss", "ctrl+shift+k"});
  add("HKREG  boss\tctrl+k\textra", hotkeys::hkreg{"", "boss", "ctrl+k"});
  add("HKREG h1 boss", nullopt);
  add("HKREG h1", nullopt);
  add("HKUNREG boss", hotkeys::hkunreg{"boss"});
  // MENUUPD: default window empty, at most four fields
  add("MENUUPD id\tLabel\t1\t0\tmore", menus::menuupd{"", {"id", "Label", "1", "0"}});
  add("MENUUPD@w1 id", menus::menuupd{"w1", {"id"}});
  add("MENUUPD@w1", nullopt);
  add("GET 5 windows", queries::get{"5", "windows"});
  add("GET 5", nullopt);
  // NOTIFY: field 5 flag, only field 6 unescaped
  add("NOTIFY a\\n\tb\tc\td\t1\tx\\ty", notifications::notify{"a\\n", "b", "c", "d", true, "x\ty"});
  add("NOTIFY t", notifications::notify{"t", "", "", "", false, ""});
  add("CHROME 0\t1", ops::chrome{"main", {"0", "1"}});
  add("CHROME@w1 \t\t1", ops::chrome{"w1", {"", "", "1"}});
  add("CHROME@w1", nullopt);
  // DRAGWIN: "@" form only; a space form matches nothing
  add("DRAGWIN", ops::dragwin{"main"});
  add("DRAGWIN@w1", ops::dragwin{"w1"});
  add("DRAGWIN@", ops::dragwin{"main"});
  add("DRAGWIN w1", nullopt);
  add("RESIZEWIN se", ops::resizewin{"main", "se"});
  add("RESIZEWIN@w1 n", ops::resizewin{"w1", "n"});
  add("RESIZEWIN", nullopt);
  add("RESIZEWIN@w1", nullopt);
  // CLIPWRITE: everything unescaped, empty list fields skipped
  add("CLIPWRITE a\\tb\t\t\t\tp1\t\tp\\\\2", clipboard::clipwrite{"a\tb", "", "", "", {"p1", "p\\2"}});
  add("CLIPWATCH 500", clipboard::clipwatch{500});
  add("CLIPWATCH x", clipboard::clipwatch{0});
  add("KEYSTROKE k1 ctrl+v", hotkeys::keystroke{"k1", "ctrl+v"});
  add("KEYSTROKE k1", nullopt);
  // PERMCHK and PERMREQ give the same record
  add("PERMCHK 7 camera", permissions::perm{"7", "camera"});
  add("PERMREQ 8 screen", permissions::perm{"8", "screen"});
  add("PERMCHK 7 ", permissions::perm{"7", ""});
  add("PERMCHK 7", nullopt);
  add("SHELL 1 open\thttp://x", system::shell{"1", "open\thttp://x"});
  add("SHELL 1", nullopt);
  add("POWER 2 prevent", system::power{"2", "prevent"});
  add("POWER 2", nullopt);
  // SOUND: alone, or with a space; word and rest may be empty
  add("SOUND", speech::sound{"", ""});
  add("SOUND ", speech::sound{"", ""});
  add("SOUND beep", speech::sound{"beep", ""});
  add("SOUND file C:\\a b.wav", speech::sound{"file", "C:\\a b.wav"});
  add("SOUNDX", nullopt);
  add("SECRET 3 get\tk", system::secret{"3", "get\tk"});
  add("SECRET 3", nullopt);
  add("COOKIES 4 get", cookies::cookies{"4", "get"});
  add("COOKIES 4", nullopt);
  // Fixed-offset rows
  add("ATTENTION 2", taskbar::attention{2});
  add("ATTENTION", taskbar::attention{0});
  add("ATTENTIONX7", taskbar::attention{7});
  add("ATTENTION 12", taskbar::attention{12});
  add("BADGE", taskbar::badge{""});
  add("BADGE ", taskbar::badge{""});
  add("BADGE 3\\n", taskbar::badge{"3\n"});
  add("BADGEX", nullopt);
  add("PROGRESS 0.5", taskbar::progress{0.5});
  add("PROGRESS", taskbar::progress{-1});
  add("PROGRESS ", taskbar::progress{-1});
  add("APPICON", taskbar::appicon{""});
  add("APPICON C:\\\\i.png", taskbar::appicon{"C:\\i.png"});
  // LOGIN without the id's space is answered by the reader
  add("LOGIN 9 get", system::login{"9", "get"});
  add("LOGIN 9", cmd::reply{"9", status_unsupported});
  add("VOICES 10", speech::voices{"10"});
  add("SAYSTOP", speech::saystop{});
  add("SAY 11 hello world", speech::say{"11", "hello world"});
  add("SAY 11", nullopt);
  // PDF before PDF@
  add("PDF 12 C:\\out.pdf", capture::pdf{"main", "12", "C:\\out.pdf"});
  add("PDF 12", nullopt);
  add("PDF@w1 12 C:\\a b.pdf", capture::pdf{"w1", "12", "C:\\a b.pdf"});
  add("PDF@w1 12", nullopt);
  add("PDF@w1", nullopt);
  add("CAPTURE 13 screen 1", capture::capture{"13", "screen 1"});
  add("CAPTURE 13", capture::capture{"13", "0"});
  add("THUMB 14 C:\\a.png\t64", capture::thumb{"14", "C:\\a.png\t64"});
  add("THUMB 14", nullopt);
  // DRAGOUT: @ window skipped, fields unescaped
  add("DRAGOUT x\tC:\\\\a\t\tC:\\\\b", dragdrop::dragout{"x", {"C:\\a", "C:\\b"}});
  add("DRAGOUT@w1 x\tp", dragdrop::dragout{"x", {"p"}});
  add("DRAGOUT@w1", nullopt);
  add("AUTH 15 Unlock\\nnow", taskbar::auth{"15", "Unlock\nnow"});
  add("AUTH 15", taskbar::auth{"15", ""});
  // Immediate unsupported replies: id is the next word
  add("OSA 16 tell app", cmd::reply{"16", unsupported});
  add("OCR 17", cmd::reply{"17", unsupported});
  add("OSA ", cmd::reply{"", unsupported});
  add("RECORD 18 start", cmd::reply{"18", unsupported});
  add("WINCTRL 19", cmd::reply{"19", unsupported});
  add("PICKCOLOR 20", cmd::reply{"20", unsupported});
  add("SPOTLIGHT 21 q", cmd::reply{"21", unsupported});
  add("AI chat 12", cmd::reply{"12", not_built_in});
  add("AI available 12", cmd::reply{"12", status_unsupported});
  add("AI available 12 more", cmd::reply{"12", status_unsupported});
  add("AI available", nullopt);
  add("AI ", nullopt);
  // AUDIOTAP STOP before AUDIOTAP
  add("AUDIOTAP STOP", audio_tap::audiotap_stop{});
  add("AUDIOTAP STOPPED", audio_tap::audiotap_stop{});
  add("AUDIOTAP 22 system\t1\t40", audio_tap::audiotap_start{"22", "system", true, 40});
  add("AUDIOTAP 22 app", audio_tap::audiotap_start{"22", "app", false, 80});
  add("AUDIOTAP 22 \t\tx", audio_tap::audiotap_start{"22", "", false, 0});
  add("AUDIOTAP 22", audio_tap::audiotap_start{"22", "", false, 80});
  add("PRINT", run_script::eval{"main", "window.print()"});
  add("PRINT@w1", run_script::eval{"w1", "window.print()"});
  add("PRINT@", run_script::eval{"", "window.print()"});
  add("RELOAD", navigation::reload{});
  add("NAVR n1 deny", navigation::navr{"n1", 1});
  add("NAVR n1 external", navigation::navr{"n1", 2});
  add("NAVR n1 allow", navigation::navr{"n1", 0});
  add("NAVR n1", nullopt);
  add("POPUPR p1 allow", popups::popupr{"p1", "allow"});
  add("POPUPR p1", nullopt);
  add("POLICY file:// calls; https://a.example navigate", policy::policy{true, "", "file:// calls; https://a.example navigate"});
  add("POLICY ", policy::policy{true, "", ""});
  add("POLICY@w1 https://a.example calls", policy::policy{false, "w1", "https://a.example calls"});
  add("POLICY@w1 ", policy::policy{false, "w1", ""});
  add("POLICY@w1", nullopt);
  add("POLICY", nullopt);
  add("POLICYX a", nullopt);
  // FIND: forward unless "0", match case only when "1"
  add("FIND q3 word", capture::find{"q3", "word", true, false});
  add("FIND q3 word\t0\t1", capture::find{"q3", "word", false, true});
  add("FIND q3 word\t\t", capture::find{"q3", "word", true, false});
  add("FIND q3", nullopt);
  add("STOPFIND w1:4", capture::stopfind{"w1:4", "w1"});
  add("STOPFIND q5", capture::stopfind{"q5", "main"});
  add("QUIT", quit::quit{});
  // Exact rows keep a trailing CR, so they no longer match
  add("QUIT\r", nullopt);
  add("MENUEND\r", nullopt);
  add("quit", nullopt);
  add("", nullopt);
  add("\r", nullopt);
  add("HELLO x", nullopt);
  return cases;
}

TEST(Recognise, EveryRowOutsideBlocks) {
  for (const auto& c : plain_lines()) {
    SCOPED_TRACE(c.line);
    builder blocks;
    std::optional<command> got = recognise(c.line, blocks);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) EXPECT_EQ(got->key(), c.expected->key());
    EXPECT_TRUE(got == c.expected);
    EXPECT_FALSE(blocks.any_open());
  }
}

}  // namespace
}  // namespace vorlix::wire
