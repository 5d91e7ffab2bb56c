// The two events a notification sends back: a click on the notification itself, and a
// button (with what the user typed into the reply field).
#pragma once
#include <string>
#include <string_view>

namespace vorlix::services::notifications {

// "NOTIFYCLICK " + id.
std::string notifyclick_line(std::string_view id);

// "NOTIFYACTION " id TAB action TAB reply, the reply with backslash, LF, TAB and CR
// written as \\ \n \t \r so that it stays one field of one line.
std::string notifyaction_line(std::string_view id, std::string_view action, std::string_view reply);

// What a toast activation reports: arguments starting with "action:" name a button,
// anything else (a body click delivers none) is a click.
std::string activation_line(std::string_view id, std::string_view arguments, std::string_view reply);

}  // namespace vorlix::services::notifications
