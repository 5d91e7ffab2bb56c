// The launcher's debug menu dumps ("launcher: menu-dump <what> <tree>") read without their
// command ids: which numbers the id counter hands out is the launcher's own business, so
// tests compare the tree's shape and take the ids they send from the dump itself.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::testing {

struct menu_dump {
  // The tree with each id written as a letter in order of first appearance ("#a", "#b", …):
  // two entries sharing an id show the same letter.
  std::string shape;
  std::vector<unsigned> ids;  // the real ids, in the order their letters were given
};

inline menu_dump read_menu_dump(std::string_view tree) {
  menu_dump out;
  for (std::size_t i = 0; i < tree.size();) {
    char c = tree[i++];
    out.shape += c;
    if (c != '#' || i >= tree.size() || tree[i] < '0' || tree[i] > '9') continue;
    unsigned id = 0;
    while (i < tree.size() && tree[i] >= '0' && tree[i] <= '9') id = id * 10 + static_cast<unsigned>(tree[i++] - '0');
    std::size_t n = 0;
    while (n < out.ids.size() && out.ids[n] != id) ++n;
    if (n == out.ids.size()) out.ids.push_back(id);
    out.shape += n < 26 ? std::string(1, static_cast<char>('a' + n)) : "_" + std::to_string(n);
  }
  return out;
}

// The last dump of `what` ("bar main shown", "tray", …) in a launcher's standard error;
// an empty shape when there is none.
inline menu_dump last_menu_dump(std::string_view err, std::string_view what) {
  std::string head = "launcher: menu-dump " + std::string(what) + " ";
  std::size_t at = err.rfind(head);
  if (at == std::string_view::npos) return {};
  std::size_t from = at + head.size();
  std::size_t end = err.find('\n', from);
  return read_menu_dump(err.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

}  // namespace vorlix::testing
