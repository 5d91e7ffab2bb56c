// One record per wire command, holding its parsed arguments. The reader builds them
// (recognise.h); reader-side records are acted on at once, the others travel to the UI
// thread inside one closure each and reach their handler (handlers.h).
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "wire/menu_model.h"

namespace vorlix::wire::cmd {

#define VORLIX_RECORD_EQ(T) bool operator==(const T&) const = default

// --- acted on by the reader thread ---------------------------------------------------
struct reply { std::string id, payload; VORLIX_RECORD_EQ(reply); };  // immediate GOT
struct pipelock { std::string name; VORLIX_RECORD_EQ(pipelock); };
struct audiotap_stop { VORLIX_RECORD_EQ(audiotap_stop); };
struct audiotap_start {
  std::string id, scope;
  bool flag = false;
  int number = 80;
  VORLIX_RECORD_EQ(audiotap_start);
};
// The reader sets the process-wide suppression flag, then posts the record too.
struct ctxsuppress { bool on = false; VORLIX_RECORD_EQ(ctxsuppress); };

// --- wire dispatcher's own rows ------------------------------------------------------
struct ret { std::string id; int status = 0; std::string payload; VORLIX_RECORD_EQ(ret); };
// EVAL, PRINT, PRINT@: script already unescaped where the row says so.
struct eval { std::string window, script; VORLIX_RECORD_EQ(eval); };
struct title { std::string text; VORLIX_RECORD_EQ(title); };
struct title_at { std::string window, text; VORLIX_RECORD_EQ(title_at); };
// SIZE targets "main"; SIZE@ any window id.
struct size { std::string window; int width = 0, height = 0; VORLIX_RECORD_EQ(size); };
struct quit { VORLIX_RECORD_EQ(quit); };

// --- secondary windows, navigation, popups, permissions ------------------------------
struct winopen {
  std::vector<std::string> fields;
  int width = 600, height = 400;  // from field 4 "WxH"
  VORLIX_RECORD_EQ(winopen);
};
struct winclose { std::string window; VORLIX_RECORD_EQ(winclose); };
struct reload { VORLIX_RECORD_EQ(reload); };
struct navr { std::string id; int verdict = 0; VORLIX_RECORD_EQ(navr); };  // 1 deny, 2 external
struct popupr { std::string id, decision; VORLIX_RECORD_EQ(popupr); };
struct perm { std::string id, name; VORLIX_RECORD_EQ(perm); };  // PERMCHK and PERMREQ

// --- windows -------------------------------------------------------------------------
struct winop { std::string window, op; VORLIX_RECORD_EQ(winop); };
struct chrome { std::string window; std::vector<std::string> fields; VORLIX_RECORD_EQ(chrome); };
struct dragwin { std::string window; VORLIX_RECORD_EQ(dragwin); };
struct resizewin { std::string window, edge; VORLIX_RECORD_EQ(resizewin); };
struct get { std::string id, query; VORLIX_RECORD_EQ(get); };

// --- menus, tray, input --------------------------------------------------------------
struct menu_set { std::string window; std::vector<top_menu> menus; VORLIX_RECORD_EQ(menu_set); };
struct menureset { std::string window; VORLIX_RECORD_EQ(menureset); };
struct menuupd { std::string window; std::vector<std::string> fields; VORLIX_RECORD_EQ(menuupd); };
struct tray {
  std::string title, icon;
  bool template_image = true;
  std::string tooltip;
  bool primary_click = false;
  bool remove = false;
  item_list items;
  VORLIX_RECORD_EQ(tray);
};
struct context_menu { item_list items; bool set = false; VORLIX_RECORD_EQ(context_menu); };
struct hkreg { std::string id, name, combo; VORLIX_RECORD_EQ(hkreg); };  // fields 1 and 2
struct hkunreg { std::string id; VORLIX_RECORD_EQ(hkunreg); };
struct keystroke { std::string id, spec; VORLIX_RECORD_EQ(keystroke); };
struct dragout {
  std::string first;  // field 1, kept but unused
  std::vector<std::string> paths;
  VORLIX_RECORD_EQ(dragout);
};

// --- services ------------------------------------------------------------------------
struct dlg { std::string id; std::vector<std::string> fields; VORLIX_RECORD_EQ(dlg); };
struct notify {
  std::string f1, f2, f3, f4;
  bool flag = false;  // field 5 is "1"
  std::string f6;     // unescaped
  VORLIX_RECORD_EQ(notify);
};
struct clipwrite {
  std::string f1, f2, f3, f4;
  std::vector<std::string> list;  // every non-empty field from 5 on
  VORLIX_RECORD_EQ(clipwrite);
};
struct clipwatch { int interval = 0; VORLIX_RECORD_EQ(clipwatch); };
struct shell { std::string id, rest; VORLIX_RECORD_EQ(shell); };
struct power { std::string id, rest; VORLIX_RECORD_EQ(power); };
struct sound { std::string word, rest; VORLIX_RECORD_EQ(sound); };
struct secret { std::string id, rest; VORLIX_RECORD_EQ(secret); };
struct cookies { std::string id, rest; VORLIX_RECORD_EQ(cookies); };
struct attention { int value = 0; VORLIX_RECORD_EQ(attention); };
struct badge { std::string text; VORLIX_RECORD_EQ(badge); };
struct progress { double value = -1; VORLIX_RECORD_EQ(progress); };
struct appicon { std::string path; VORLIX_RECORD_EQ(appicon); };
struct login { std::string id, op; VORLIX_RECORD_EQ(login); };
struct voices { std::string id; VORLIX_RECORD_EQ(voices); };
struct saystop { VORLIX_RECORD_EQ(saystop); };
struct say { std::string id, text; VORLIX_RECORD_EQ(say); };
struct pdf { std::string window, id, path; VORLIX_RECORD_EQ(pdf); };
struct capture { std::string id, rest; VORLIX_RECORD_EQ(capture); };
struct thumb { std::string id, rest; VORLIX_RECORD_EQ(thumb); };
struct auth { std::string id, reason; VORLIX_RECORD_EQ(auth); };
struct find { std::string id, text; bool forward = true, match_case = false; VORLIX_RECORD_EQ(find); };
struct stopfind { std::string id, window; VORLIX_RECORD_EQ(stopfind); };

#undef VORLIX_RECORD_EQ

}  // namespace vorlix::wire::cmd

namespace vorlix::wire {

// Every record a line can turn into. The reader-side ones come first.
using command = std::variant<
    cmd::reply, cmd::pipelock, cmd::audiotap_stop, cmd::audiotap_start, cmd::ctxsuppress,
    cmd::ret, cmd::eval, cmd::title, cmd::title_at, cmd::size, cmd::quit,
    cmd::winopen, cmd::winclose, cmd::reload, cmd::navr, cmd::popupr, cmd::perm,
    cmd::winop, cmd::chrome, cmd::dragwin, cmd::resizewin, cmd::get,
    cmd::menu_set, cmd::menureset, cmd::menuupd, cmd::tray, cmd::context_menu,
    cmd::hkreg, cmd::hkunreg, cmd::keystroke, cmd::dragout,
    cmd::dlg, cmd::notify, cmd::clipwrite, cmd::clipwatch, cmd::shell, cmd::power,
    cmd::sound, cmd::secret, cmd::cookies, cmd::attention, cmd::badge, cmd::progress,
    cmd::appicon, cmd::login, cmd::voices, cmd::saystop, cmd::say, cmd::pdf,
    cmd::capture, cmd::thumb, cmd::auth, cmd::find, cmd::stopfind>;

}  // namespace vorlix::wire
