#include "core/command_table.h"

#include <array>

#include "bridge/policy/rows.h"
#include "bridge/replies/rows.h"
#include "core/quit/rows.h"
#include "menus_input/context/rows.h"
#include "menus_input/dragdrop/rows.h"
#include "menus_input/hotkeys/rows.h"
#include "menus_input/menus/rows.h"
#include "menus_input/tray/rows.h"
#include "services/audio_tap/rows.h"
#include "services/capture/rows.h"
#include "services/clipboard/rows.h"
#include "services/cookies/rows.h"
#include "services/dialogs/rows.h"
#include "services/notifications/rows.h"
#include "services/speech/rows.h"
#include "services/system/rows.h"
#include "services/taskbar/rows.h"
#include "webviews/navigation/rows.h"
#include "webviews/permissions/rows.h"
#include "webviews/popups/rows.h"
#include "webviews/run_script/rows.h"
#include "webviews/secondary/rows.h"
#include "windows/ops/rows.h"
#include "windows/queries/rows.h"
#include "windows/window_commands/rows.h"
#include "wire/block_rows.h"
#include "wire/own_rows.h"
#include "wire/recognise.h"

namespace vorlix::core {

namespace {

using wire::guard;
using wire::test;
namespace blocks = wire::block_rows;
namespace own = wire::own_rows;

// The first row whose test passes decides the line, even when its arguments then turn
// out to be incomplete.
constexpr auto rows = std::to_array<wire::row>({
    {"RET ", test::prefix, guard::none, &bridge::replies::parse_ret},
    {"EVAL", test::prefix_sep, guard::none, &webviews::run_script::parse_eval},
    {"TITLE@", test::prefix, guard::none, &windows::window_commands::parse_title_at},
    {"TITLE ", test::prefix, guard::none, &windows::window_commands::parse_title},
    {"SIZE@", test::prefix, guard::none, &windows::window_commands::parse_size_at},
    {"SIZE ", test::prefix, guard::none, &windows::window_commands::parse_size},
    {"WINOPEN ", test::prefix, guard::none, &webviews::secondary::parse_winopen},
    {"PIPELOCK ", test::prefix, guard::none, &own::pipelock},
    {"WINCLOSE ", test::prefix, guard::none, &webviews::secondary::parse_winclose},
    {"DLG ", test::prefix, guard::none, &services::dialogs::parse_dlg},
    {"MENUBEGIN", test::exact, guard::none, &blocks::menu_begin},
    {"MENUBEGIN@", test::prefix, guard::none, &blocks::menu_begin_at},
    {"MENURESET@", test::prefix, guard::none, &menus_input::menus::parse_menureset},
    {"MENU ", test::prefix, guard::menu_block, &blocks::menu},
    {"MENUROLE ", test::prefix, guard::menu_block, &blocks::menu_role},
    {"ITEM ", test::prefix, guard::any_block, &blocks::item},
    {"SEP", test::exact, guard::any_block, &blocks::separator},
    {"ROLEITEM ", test::prefix, guard::any_block, &blocks::role_item},
    {"SUB ", test::prefix, guard::any_block, &blocks::sub},
    {"SUBEND", test::exact, guard::any_block, &blocks::sub_end},
    {"MENUEND", test::exact, guard::none, &blocks::menu_end},
    {"TRAYBEGIN", test::prefix, guard::none, &blocks::tray_begin},
    {"TRAYEND", test::exact, guard::none, &blocks::tray_end},
    {"TRAYREMOVE", test::exact, guard::none, &menus_input::tray::parse_trayremove},
    {"WINOP", test::prefix_sep, guard::none, &windows::ops::parse_winop},
    {"CTXBEGIN", test::exact, guard::none, &blocks::ctx_begin},
    {"CTXEND", test::exact, guard::none, &blocks::ctx_end},
    {"CTXCLEAR", test::exact, guard::none, &menus_input::context::parse_ctxclear},
    {"CTXSUPPRESS ", test::prefix, guard::none, &menus_input::context::parse_ctxsuppress},
    {"HKREG ", test::prefix, guard::none, &menus_input::hotkeys::parse_hkreg},
    {"HKUNREG ", test::prefix, guard::none, &menus_input::hotkeys::parse_hkunreg},
    {"MENUUPD", test::prefix_sep, guard::none, &menus_input::menus::parse_menuupd},
    {"GET ", test::prefix, guard::none, &windows::queries::parse_get},
    {"NOTIFY ", test::prefix, guard::none, &services::notifications::parse_notify},
    {"CHROME", test::prefix_sep, guard::none, &windows::ops::parse_chrome},
    {"DRAGWIN", test::exact, guard::none, &windows::ops::parse_dragwin},
    {"DRAGWIN@", test::prefix, guard::none, &windows::ops::parse_dragwin_at},
    {"RESIZEWIN", test::prefix_sep, guard::none, &windows::ops::parse_resizewin},
    {"CLIPWRITE ", test::prefix, guard::none, &services::clipboard::parse_clipwrite},
    {"CLIPWATCH ", test::prefix, guard::none, &services::clipboard::parse_clipwatch},
    {"KEYSTROKE ", test::prefix, guard::none, &menus_input::hotkeys::parse_keystroke},
    {"PERMCHK ", test::prefix, guard::none, &webviews::permissions::parse_perm},
    {"PERMREQ ", test::prefix, guard::none, &webviews::permissions::parse_perm},
    {"SHELL ", test::prefix, guard::none, &services::system::parse_shell},
    {"POWER ", test::prefix, guard::none, &services::system::parse_power},
    {"SOUND", test::exact, guard::none, &services::speech::parse_sound_bare},
    {"SOUND ", test::prefix, guard::none, &services::speech::parse_sound},
    {"SECRET ", test::prefix, guard::none, &services::system::parse_secret},
    {"COOKIES ", test::prefix, guard::none, &services::cookies::parse_cookies},
    {"ATTENTION", test::prefix, guard::none, &services::taskbar::parse_attention},
    {"BADGE", test::exact, guard::none, &services::taskbar::parse_badge_bare},
    {"BADGE ", test::prefix, guard::none, &services::taskbar::parse_badge},
    {"PROGRESS", test::prefix, guard::none, &services::taskbar::parse_progress},
    {"APPICON", test::exact, guard::none, &services::taskbar::parse_appicon_bare},
    {"APPICON ", test::prefix, guard::none, &services::taskbar::parse_appicon},
    {"LOGIN ", test::prefix, guard::none, &services::system::parse_login},
    {"VOICES ", test::prefix, guard::none, &services::speech::parse_voices},
    {"SAYSTOP", test::exact, guard::none, &services::speech::parse_saystop},
    {"SAY ", test::prefix, guard::none, &services::speech::parse_say},
    {"PDF ", test::prefix, guard::none, &services::capture::parse_pdf},
    {"PDF@", test::prefix, guard::none, &services::capture::parse_pdf_at},
    {"CAPTURE ", test::prefix, guard::none, &services::capture::parse_capture},
    {"THUMB ", test::prefix, guard::none, &services::capture::parse_thumb},
    {"DRAGOUT", test::prefix_sep, guard::none, &menus_input::dragdrop::parse_dragout},
    {"AUTH ", test::prefix, guard::none, &services::taskbar::parse_auth},
    {"OSA ", test::prefix, guard::none, &own::osa},
    {"OCR ", test::prefix, guard::none, &own::ocr},
    {"RECORD ", test::prefix, guard::none, &own::record},
    {"WINCTRL ", test::prefix, guard::none, &own::winctrl},
    {"PICKCOLOR ", test::prefix, guard::none, &own::pickcolor},
    {"SPOTLIGHT ", test::prefix, guard::none, &own::spotlight},
    {"AI ", test::prefix, guard::none, &own::ai},
    {"AUDIOTAP STOP", test::prefix, guard::none, &services::audio_tap::parse_stop},
    {"AUDIOTAP ", test::prefix, guard::none, &services::audio_tap::parse_start},
    {"PRINT", test::exact, guard::none, &webviews::run_script::parse_print},
    {"PRINT@", test::prefix, guard::none, &webviews::run_script::parse_print_at},
    {"RELOAD", test::exact, guard::none, &webviews::navigation::parse_reload},
    {"NAVR ", test::prefix, guard::none, &webviews::navigation::parse_navr},
    {"POPUPR ", test::prefix, guard::none, &webviews::popups::parse_popupr},
    {"POLICY", test::prefix_sep, guard::none, &bridge::policy::parse_policy},
    {"FIND ", test::prefix, guard::none, &services::capture::parse_find},
    {"STOPFIND ", test::prefix, guard::none, &services::capture::parse_stopfind},
    {"QUIT", test::exact, guard::none, &core::quit::parse_quit},
});

}  // namespace

// The span points into an array with static storage, so it stays valid for the whole run and
// callers may keep it without copying the rows. A new row must go before any row whose test would
// also accept its lines: "AUDIOTAP STOP" stands ahead of "AUDIOTAP ", because otherwise
// parse_start would receive the stop command. Where the word includes its separator, order does
// not matter: no line can begin with both "TITLE " and "TITLE@", and "SAY " does not match
// "SAYSTOP".
std::span<const wire::row> command_table() { return rows; }

// Takes one line and the builder for the block in progress. Pass the same builder for successive
// lines of one stream, since MENUBEGIN, ITEM and MENUEND arrive as separate lines that together
// describe one menu. Rows that make sense only inside a block carry a guard: menu_block for MENU
// and MENUROLE, any_block for ITEM, SEP, ROLEITEM, SUB and SUBEND. An empty command can come back
// even for a known word, so the caller has to expect that result.
wire::command recognise_line(std::string_view line, wire::builder& blocks) {
  // For example, "RET q7 0 {}" matches the first row, and parse_ret splits it into id "q7", status
  // 0 and payload "{}"; route_of later takes the "q" form as a reply for the backend. "RET q7 0"
  // matches the same row but has no space after the status, so parse_ret returns an empty command
  // and no later row is tried.
  return wire::recognise(line, blocks, rows);
}

}  // namespace vorlix::core
