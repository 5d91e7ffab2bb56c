// Every row of the command table either reaches a registered handler or stands on the
// pending list, so a forgotten handler can never make a command silently do nothing;
// and a row on the pending list really has no handler, so the list stays true.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/command_table.h"
#include "core/features.h"
#include "core/pending_rows.h"
#include "wire/block_rows.h"

namespace vorlix::core {
namespace {

// One line per row that the row recognises with all its arguments. A new row needs one.
const std::map<std::string_view, std::string> examples = {
    {"RET ", "RET q1 0 {}"},           {"EVAL", "EVAL 1"},
    {"TITLE@", "TITLE@w1 t"},          {"TITLE ", "TITLE t"},
    {"SIZE@", "SIZE@w1 1 2"},          {"SIZE ", "SIZE 1 2"},
    {"WINOPEN ", "WINOPEN w1\tp.html"}, {"PIPELOCK ", "PIPELOCK p"},
    {"WINCLOSE ", "WINCLOSE w1"},      {"DLG ", "DLG q1 message\tt"},
    {"MENUBEGIN", "MENUBEGIN"},        {"MENUBEGIN@", "MENUBEGIN@w1"},
    {"MENURESET@", "MENURESET@w1"},    {"MENU ", "MENU File"},
    {"MENUROLE ", "MENUROLE edit"},    {"ITEM ", "ITEM a\tA"},
    {"SEP", "SEP"},                    {"ROLEITEM ", "ROLEITEM copy"},
    {"SUB ", "SUB s\tS"},              {"SUBEND", "SUBEND"},
    {"MENUEND", "MENUEND"},            {"TRAYBEGIN", "TRAYBEGIN t"},
    {"TRAYEND", "TRAYEND"},            {"TRAYREMOVE", "TRAYREMOVE"},
    {"WINOP", "WINOP show"},           {"CTXBEGIN", "CTXBEGIN"},
    {"CTXEND", "CTXEND"},              {"CTXCLEAR", "CTXCLEAR"},
    {"CTXSUPPRESS ", "CTXSUPPRESS 1"}, {"HKREG ", "HKREG q1 n\tCtrl+K"},
    {"HKUNREG ", "HKUNREG q1"},        {"MENUUPD", "MENUUPD a\t1"},
    {"GET ", "GET q1 windows"},        {"NOTIFY ", "NOTIFY t\tb"},
    {"CHROME", "CHROME 1"},            {"DRAGWIN", "DRAGWIN"},
    {"DRAGWIN@", "DRAGWIN@w1"},        {"RESIZEWIN", "RESIZEWIN se"},
    {"CLIPWRITE ", "CLIPWRITE text\tx"}, {"CLIPWATCH ", "CLIPWATCH 500"},
    {"KEYSTROKE ", "KEYSTROKE q1 Ctrl+A"}, {"PERMCHK ", "PERMCHK q1 camera"},
    {"PERMREQ ", "PERMREQ q1 camera"}, {"SHELL ", "SHELL q1 open\tx"},
    {"POWER ", "POWER q1 prevent"},    {"SOUND", "SOUND"},
    {"SOUND ", "SOUND beep"},          {"SECRET ", "SECRET q1 get\ts\ta"},
    {"COOKIES ", "COOKIES q1 get"},    {"ATTENTION", "ATTENTION 1"},
    {"BADGE", "BADGE"},                {"BADGE ", "BADGE 3"},
    {"PROGRESS", "PROGRESS 0.5"},      {"APPICON", "APPICON"},
    {"APPICON ", "APPICON a.png"},     {"LOGIN ", "LOGIN q1 get"},
    {"VOICES ", "VOICES q1"},          {"SAYSTOP", "SAYSTOP"},
    {"SAY ", "SAY q1 hello"},          {"PDF ", "PDF q1 a.pdf"},
    {"PDF@", "PDF@w1 q1 a.pdf"},       {"CAPTURE ", "CAPTURE q1 0"},
    {"THUMB ", "THUMB q1 a.png"},      {"DRAGOUT", "DRAGOUT x\ta.txt"},
    {"AUTH ", "AUTH q1 why"},          {"OSA ", "OSA q1"},
    {"OCR ", "OCR q1"},                {"RECORD ", "RECORD q1"},
    {"WINCTRL ", "WINCTRL q1"},        {"PICKCOLOR ", "PICKCOLOR q1"},
    {"SPOTLIGHT ", "SPOTLIGHT q1"},    {"AI ", "AI available q1"},
    {"AUDIOTAP STOP", "AUDIOTAP STOP"}, {"AUDIOTAP ", "AUDIOTAP q1 system"},
    {"PRINT", "PRINT"},                {"PRINT@", "PRINT@w1"},
    {"RELOAD", "RELOAD"},              {"NAVR ", "NAVR n1 allow"},
    {"POPUPR ", "POPUPR p1 window"},   {"POLICY", "POLICY file:// calls"},   {"FIND ", "FIND q1 x"},
    {"STOPFIND ", "STOPFIND q1"},      {"QUIT", "QUIT"},
};

// Tells rows by their parse function, not their token, so all rows sharing one of these functions
// count alike. These are the lines that may add to an open block and give no record of their own;
// menu_end, tray_end and ctx_end are absent because they must hand over a command.
bool is_block_line(const wire::row& r) {
  namespace b = wire::block_rows;
  // The braced list only deduces a type if all these functions have the same signature.
  for (auto fn : {&b::menu_begin, &b::menu_begin_at, &b::menu, &b::menu_role, &b::item, &b::separator,
                  &b::role_item, &b::sub, &b::sub_end, &b::tray_begin, &b::ctx_begin})
    if (r.parse == fn) return true;
  return false;
}

// Compares whole tokens, trailing space included, so listing "SOUND" would not cover "SOUND ".
bool is_pending(std::string_view token) {
  for (auto p : pending_rows())
    if (p == token) return true;
  return false;
}

// Parses one example per table row and looks its key up in the registered handlers. A row passes
// with a handler and no pending entry, or with a pending entry and no handler; both or neither
// fails. Lines that only feed a block are let through without a lookup.
TEST(CommandHandlers, EveryRowHasAHandlerOrIsPending) {
  // Filled once before the loop, which only looks handlers up and never calls one.
  wire::handler_table handlers;
  windows::hooks hooks;
  register_features(handlers, hooks);
  for (const auto& r : command_table()) {
    SCOPED_TRACE(std::string(r.token));
    auto example = examples.find(r.token);
    // Must be an ASSERT, since the iterator is dereferenced below; a row without an example ends
    // the whole test there.
    ASSERT_NE(example, examples.end()) << "no example line for this row";
    // A new builder for each row keeps a block opened for one example from being seen by the next.
    wire::builder blocks;
    // Lines of the blocks only count inside one; block ends hand over the block's record.
    if (r.when != wire::guard::none || r.parse == &wire::block_rows::menu_end) blocks.menu_begin("");
    // These conditions are independent, not alternatives, so a row can have more than one block
    // opened for it, according to both its guard and its parse function.
    if (r.parse == &wire::block_rows::tray_end) blocks.tray_begin({});
    if (r.parse == &wire::block_rows::ctx_end) blocks.ctx_begin();
    // Needs the menu_begin above first: a menu_block row got it through its guard, and menu_end is
    // named in both conditions.
    if (r.when == wire::guard::menu_block || r.parse == &wire::block_rows::menu_end) blocks.menu_start("M", "");
    wire::command c = r.parse(example->second, blocks);
    // An empty command is accepted only from block lines; from another row it means the example
    // did not parse. Either way there is no key to look up, so the row ends here.
    if (!c) {
      EXPECT_TRUE(is_block_line(r)) << "the example line gave no record";
      continue;
    }
    // The lookup uses the key of the parsed command rather than the token, so rows whose commands
    // share a key are served by one handler.
    const bool handled = handlers.find(c.key()) != nullptr;
    if (is_pending(r.token)) {
      EXPECT_FALSE(handled) << "has a handler now: take it off the pending list";
    } else {
      EXPECT_TRUE(handled) << "no handler registered and not on the pending list";
    }
  }
}

}  // namespace
}  // namespace vorlix::core
