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
  add("RET q42 0 {}", cmd::ret{"q42", 0, "{}"});
  add("RET abc 1 {\"a\": 1}", cmd::ret{"abc", 1, "{\"a\": 1}"});
  add("RET w1:7 0 ", cmd::ret{"w1:7", 0, ""});
  add("RET id  5 x", cmd::ret{"id", 5, "5 x"});
  add("RET id x7 {}", cmd::ret{"id", 0, "{}"});
  add("RET q42 0", nullopt);
  add("RET q42", nullopt);
  add("RET", nullopt);
  // EVAL: separator required, script unescaped, @ form needs its space
  add("EVAL 1+1", cmd::eval{"main", "1+1"});
  add("EVAL a\\nb\\tc\\\\d", cmd::eval{"main", "a\nb\tc\\d"});
  add("EVAL@w1 go()", cmd::eval{"w1", "go()"});
  add("EVAL@ go()", cmd::eval{"", "go()"});
  add("EVAL@* go()", cmd::eval{"*", "go()"});
  add("EVAL@w1", nullopt);
  add("EVAL", nullopt);
  add("EVALX 1", nullopt);
  // TITLE: byte for byte, CR kept
  add("TITLE@w1 Hello there", cmd::title_at{"w1", "Hello there"});
  add("TITLE@w1", nullopt);
  add("TITLE Hi\\n", cmd::title{"Hi\\n"});
  add("TITLE Hi\r", cmd::title{"Hi\r"});
  add("TITLE ", cmd::title{""});
  add("TITLE", nullopt);
  // SIZE: "%d %d" with defaults per form
  add("SIZE 800", cmd::size{"main", 800, 640});
  add("SIZE 800 600", cmd::size{"main", 800, 600});
  add("SIZE ", cmd::size{"main", 960, 640});
  add("SIZE@w1 x", cmd::size{"w1", 600, 400});
  add("SIZE@w1 300 200", cmd::size{"w1", 300, 200});
  add("SIZE@w1", nullopt);
  // WINOPEN before WINOP; field 4 is WxH
  add("WINOPEN w1\tpage.html", cmd::winopen{{"w1", "page.html"}, 600, 400});
  add("WINOPEN w1\tp\tT\t800x500", cmd::winopen{{"w1", "p", "T", "800x500"}, 800, 500});
  add("WINOPEN w1\tp\tT\tbig", cmd::winopen{{"w1", "p", "T", "big"}, 600, 400});
  add("WINOPEN", nullopt);
  add("WINOPENw1", nullopt);
  add("PIPELOCK \\\\.\\pipe\\x", cmd::pipelock{"\\\\.\\pipe\\x"});
  add("WINCLOSE w1", cmd::winclose{"w1"});
  // DLG: id space required, fields byte for byte
  add("DLG q1 alert\thello\\n", cmd::dlg{"q1", {"alert", "hello\\n"}});
  add("DLG q1", nullopt);
  add("MENURESET@w2", cmd::menureset{"w2"});
  // MENU outside a block matches nothing
  add("MENU File", nullopt);
  add("MENUROLE window", nullopt);
  add("ITEM a\tA", nullopt);
  add("SEP", nullopt);
  add("SUBEND", nullopt);
  add("TRAYREMOVE", [] { cmd::tray t; t.remove = true; return command{t}; }());
  // WINOP
  add("WINOP show", cmd::winop{"main", "show"});
  add("WINOP@w1 move 1 2", cmd::winop{"w1", "move 1 2"});
  add("WINOP@w1", nullopt);
  add("WINOP", nullopt);
  add("WINOPX", nullopt);
  add("CTXCLEAR", cmd::context_menu{{}, false});
  add("CTXSUPPRESS 1", cmd::ctxsuppress{true});
  add("CTXSUPPRESS 1\r", cmd::ctxsuppress{false});
  add("CTXSUPPRESS yes", cmd::ctxsuppress{false});
  // HKREG: at least two fields
  add("HKREG h1 boss\tctrl+shift+k", cmd::hkreg{"h1", "boss", "ctrl+shift+k"});
  add("HKREG  boss\tctrl+k\textra", cmd::hkreg{"", "boss", "ctrl+k"});
  add("HKREG h1 boss", nullopt);
  add("HKREG h1", nullopt);
  add("HKUNREG boss", cmd::hkunreg{"boss"});
  // MENUUPD: default window empty, at most four fields
  add("MENUUPD id\tLabel\t1\t0\tmore", cmd::menuupd{"", {"id", "Label", "1", "0"}});
  add("MENUUPD@w1 id", cmd::menuupd{"w1", {"id"}});
  add("MENUUPD@w1", nullopt);
  add("GET 5 windows", cmd::get{"5", "windows"});
  add("GET 5", nullopt);
  // NOTIFY: field 5 flag, only field 6 unescaped
  add("NOTIFY a\\n\tb\tc\td\t1\tx\\ty", cmd::notify{"a\\n", "b", "c", "d", true, "x\ty"});
  add("NOTIFY t", cmd::notify{"t", "", "", "", false, ""});
  add("CHROME 0\t1", cmd::chrome{"main", {"0", "1"}});
  add("CHROME@w1 \t\t1", cmd::chrome{"w1", {"", "", "1"}});
  add("CHROME@w1", nullopt);
  // DRAGWIN: "@" form only; a space form matches nothing
  add("DRAGWIN", cmd::dragwin{"main"});
  add("DRAGWIN@w1", cmd::dragwin{"w1"});
  add("DRAGWIN@", cmd::dragwin{"main"});
  add("DRAGWIN w1", nullopt);
  add("RESIZEWIN se", cmd::resizewin{"main", "se"});
  add("RESIZEWIN@w1 n", cmd::resizewin{"w1", "n"});
  add("RESIZEWIN", nullopt);
  add("RESIZEWIN@w1", nullopt);
  // CLIPWRITE: everything unescaped, empty list fields skipped
  add("CLIPWRITE a\\tb\t\t\t\tp1\t\tp\\\\2", cmd::clipwrite{"a\tb", "", "", "", {"p1", "p\\2"}});
  add("CLIPWATCH 500", cmd::clipwatch{500});
  add("CLIPWATCH x", cmd::clipwatch{0});
  add("KEYSTROKE k1 ctrl+v", cmd::keystroke{"k1", "ctrl+v"});
  add("KEYSTROKE k1", nullopt);
  // PERMCHK and PERMREQ give the same record
  add("PERMCHK 7 camera", cmd::perm{"7", "camera"});
  add("PERMREQ 8 screen", cmd::perm{"8", "screen"});
  add("PERMCHK 7 ", cmd::perm{"7", ""});
  add("PERMCHK 7", nullopt);
  add("SHELL 1 open\thttp://x", cmd::shell{"1", "open\thttp://x"});
  add("SHELL 1", nullopt);
  add("POWER 2 prevent", cmd::power{"2", "prevent"});
  add("POWER 2", nullopt);
  // SOUND: alone, or with a space; word and rest may be empty
  add("SOUND", cmd::sound{"", ""});
  add("SOUND ", cmd::sound{"", ""});
  add("SOUND beep", cmd::sound{"beep", ""});
  add("SOUND file C:\\a b.wav", cmd::sound{"file", "C:\\a b.wav"});
  add("SOUNDX", nullopt);
  add("SECRET 3 get\tk", cmd::secret{"3", "get\tk"});
  add("SECRET 3", nullopt);
  add("COOKIES 4 get", cmd::cookies{"4", "get"});
  add("COOKIES 4", nullopt);
  // Fixed-offset rows
  add("ATTENTION 2", cmd::attention{2});
  add("ATTENTION", cmd::attention{0});
  add("ATTENTIONX7", cmd::attention{7});
  add("ATTENTION 12", cmd::attention{12});
  add("BADGE", cmd::badge{""});
  add("BADGE ", cmd::badge{""});
  add("BADGE 3\\n", cmd::badge{"3\n"});
  add("BADGEX", nullopt);
  add("PROGRESS 0.5", cmd::progress{0.5});
  add("PROGRESS", cmd::progress{-1});
  add("PROGRESS ", cmd::progress{-1});
  add("APPICON", cmd::appicon{""});
  add("APPICON C:\\\\i.png", cmd::appicon{"C:\\i.png"});
  // LOGIN without the id's space is answered by the reader
  add("LOGIN 9 get", cmd::login{"9", "get"});
  add("LOGIN 9", cmd::reply{"9", status_unsupported});
  add("VOICES 10", cmd::voices{"10"});
  add("SAYSTOP", cmd::saystop{});
  add("SAY 11 hello world", cmd::say{"11", "hello world"});
  add("SAY 11", nullopt);
  // PDF before PDF@
  add("PDF 12 C:\\out.pdf", cmd::pdf{"main", "12", "C:\\out.pdf"});
  add("PDF 12", nullopt);
  add("PDF@w1 12 C:\\a b.pdf", cmd::pdf{"w1", "12", "C:\\a b.pdf"});
  add("PDF@w1 12", nullopt);
  add("PDF@w1", nullopt);
  add("CAPTURE 13 screen 1", cmd::capture{"13", "screen 1"});
  add("CAPTURE 13", cmd::capture{"13", "0"});
  add("THUMB 14 C:\\a.png\t64", cmd::thumb{"14", "C:\\a.png\t64"});
  add("THUMB 14", nullopt);
  // DRAGOUT: @ window skipped, fields unescaped
  add("DRAGOUT x\tC:\\\\a\t\tC:\\\\b", cmd::dragout{"x", {"C:\\a", "C:\\b"}});
  add("DRAGOUT@w1 x\tp", cmd::dragout{"x", {"p"}});
  add("DRAGOUT@w1", nullopt);
  add("AUTH 15 Unlock\\nnow", cmd::auth{"15", "Unlock\nnow"});
  add("AUTH 15", cmd::auth{"15", ""});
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
  add("AUDIOTAP STOP", cmd::audiotap_stop{});
  add("AUDIOTAP STOPPED", cmd::audiotap_stop{});
  add("AUDIOTAP 22 system\t1\t40", cmd::audiotap_start{"22", "system", true, 40});
  add("AUDIOTAP 22 app", cmd::audiotap_start{"22", "app", false, 80});
  add("AUDIOTAP 22 \t\tx", cmd::audiotap_start{"22", "", false, 0});
  add("AUDIOTAP 22", cmd::audiotap_start{"22", "", false, 80});
  add("PRINT", cmd::eval{"main", "window.print()"});
  add("PRINT@w1", cmd::eval{"w1", "window.print()"});
  add("PRINT@", cmd::eval{"", "window.print()"});
  add("RELOAD", cmd::reload{});
  add("NAVR n1 deny", cmd::navr{"n1", 1});
  add("NAVR n1 external", cmd::navr{"n1", 2});
  add("NAVR n1 allow", cmd::navr{"n1", 0});
  add("NAVR n1", nullopt);
  add("POPUPR p1 allow", cmd::popupr{"p1", "allow"});
  add("POPUPR p1", nullopt);
  add("POLICY file:// calls; https://a.example navigate", cmd::policy{true, "", "file:// calls; https://a.example navigate"});
  add("POLICY ", cmd::policy{true, "", ""});
  add("POLICY@w1 https://a.example calls", cmd::policy{false, "w1", "https://a.example calls"});
  add("POLICY@w1 ", cmd::policy{false, "w1", ""});
  add("POLICY@w1", nullopt);
  add("POLICY", nullopt);
  add("POLICYX a", nullopt);
  // FIND: forward unless "0", match case only when "1"
  add("FIND q3 word", cmd::find{"q3", "word", true, false});
  add("FIND q3 word\t0\t1", cmd::find{"q3", "word", false, true});
  add("FIND q3 word\t\t", cmd::find{"q3", "word", true, false});
  add("FIND q3", nullopt);
  add("STOPFIND w1:4", cmd::stopfind{"w1:4", "w1"});
  add("STOPFIND q5", cmd::stopfind{"q5", "main"});
  add("QUIT", cmd::quit{});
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
