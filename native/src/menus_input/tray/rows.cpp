/*
 * Turns a TRAYREMOVE line into a tray record with remove set, ignoring its text.
 */
#include "menus_input/tray/rows.h"

#include "menus_input/tray/records.h"

namespace vorlix::menus_input::tray {

wire::command parse_trayremove(std::string_view, wire::builder&) {
  wire::cmd::tray r;
  r.remove = true;
  return r;
}

}  // namespace vorlix::menus_input::tray
