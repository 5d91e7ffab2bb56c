// Rows of the builder blocks: MENUBEGIN … MENUEND, TRAYBEGIN … TRAYEND, CTXBEGIN … CTXEND
// and the item lines inside them.
#pragma once
#include <string_view>

#include "wire/builder.h"
#include "wire/record.h"

namespace vorlix::wire::block_rows {

command menu_begin(std::string_view line, builder& b);     // MENUBEGIN
command menu_begin_at(std::string_view line, builder& b);  // MENUBEGIN@
command menu(std::string_view line, builder& b);           // MENU
command menu_role(std::string_view line, builder& b);      // MENUROLE
command item(std::string_view line, builder& b);           // ITEM
command separator(std::string_view line, builder& b);      // SEP
command role_item(std::string_view line, builder& b);      // ROLEITEM
command sub(std::string_view line, builder& b);            // SUB
command sub_end(std::string_view line, builder& b);        // SUBEND
command menu_end(std::string_view line, builder& b);       // MENUEND
command tray_begin(std::string_view line, builder& b);     // TRAYBEGIN
command tray_end(std::string_view line, builder& b);       // TRAYEND
command ctx_begin(std::string_view line, builder& b);      // CTXBEGIN
command ctx_end(std::string_view line, builder& b);        // CTXEND

}  // namespace vorlix::wire::block_rows
