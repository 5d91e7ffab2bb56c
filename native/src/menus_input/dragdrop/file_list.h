// The file lists that cross the application boundary: the DROPFILES block a drag out
// offers, and the DROP event a drop in sends. Pure.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::menus_input::dragdrop {

// DROPFILES header (files offset 20, point 0,0, client area, wide) followed by each path
// and its NUL in UTF-16 (little-endian), then one more NUL.
std::vector<std::uint8_t> dropfiles_block(const std::vector<std::wstring>& paths);

// "DROP " + JSON array of the UTF-8 paths.
std::string drop_event(const std::vector<std::string>& paths);
// The JSON array alone.
std::string path_array(const std::vector<std::string>& paths);

}  // namespace vorlix::menus_input::dragdrop
