#include "services/downloads/download_names.h"

namespace vorlix::services::downloads {

namespace {

// Changes A to Z only, so the bytes of multi-byte UTF-8 characters pass through untouched.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Takes unsigned char because a signed one would make UTF-8 bytes negative, and the control
// character test would refuse them.
bool refused_in_names(unsigned char c) {
  if (c < 0x20) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
      return true;
    default:
      return false;
  }
}

// Device names stay devices with any extension and with trailing spaces before it.
bool is_device_name(std::string_view name) {
  // Cuts at the first dot, not the last: "NUL .tar.gz" gives "nul ", then "nul" once the space is
  // dropped.
  std::string base = folded(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* d : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (base == d) return true;
  // "com1" passes on to the digit test, "com" is too short, and "command" fails later because
  // "mand" is no digit.
  if (base.size() < 4 || (base.compare(0, 3, "com") != 0 && base.compare(0, 3, "lpt") != 0)) return false;
  std::string_view digit = std::string_view(base).substr(3);
  if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
  // Superscript one, two and three count as digits too.
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::string safe_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (char c : name) out.push_back(refused_in_names(static_cast<unsigned char>(c)) ? '_' : c);
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  if (out.empty()) return "download";
  // Runs after the trimming, so "NUL." is first reduced to "NUL" and then becomes "_NUL".
  if (is_device_name(out)) out.insert(0, "_");
  return out;
}

std::string suggested_name(std::string_view proposed_path) {
  std::size_t cut = proposed_path.find_last_of("\\/");
  std::string_view last = cut == std::string_view::npos ? proposed_path : proposed_path.substr(cut + 1);
  return safe_file_name(last);
}

// "archive.tar.gz" splits into "archive.tar" and ".gz"; ".profile" has an empty stem and is all
// extension.
std::pair<std::string, std::string> split_extension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {std::string(name), ""};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string numbered_name(std::string_view name, int n) {
  auto [stem, ext] = split_extension(name);
  return stem + " (" + std::to_string(n) + ")" + ext;
}

std::string downloads_folder(std::string_view known_folder, std::string_view user_profile) {
  if (!known_folder.empty()) return std::string(known_folder);
  if (!user_profile.empty()) return std::string(user_profile) + "\\Downloads";
  return "";
}

std::optional<std::string> free_target(std::string_view folder, std::string_view name,
                                       const std::function<bool(const std::string&)>& taken) {
  std::string base = std::string(folder) + "\\";
  std::string first = base + std::string(name);
  if (!taken(first)) return first;
  // Counting starts at 2 because the plain name is the first: "a.txt" is followed by "a (2).txt".
  for (int n = 2; n <= highest_number; ++n) {
    std::string candidate = base + numbered_name(name, n);
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> asked_target(std::string_view chosen, const std::function<bool(const std::string&)>& held,
                                        const std::function<bool(const std::string&)>& taken) {
  if (chosen.empty() || !held(std::string(chosen))) return std::string(chosen);
  const std::size_t cut = chosen.find_last_of("\\/");
  const std::string_view folder = cut == std::string_view::npos ? std::string_view{} : chosen.substr(0, cut);
  const std::string_view name = cut == std::string_view::npos ? chosen : chosen.substr(cut + 1);
  // The chosen name itself is held, so the search starts at " (2)".
  return free_target(folder, name, [&](const std::string& path) { return held(path) || taken(path); });
}

bool name_reservations::reserve(const std::string& path) {
  std::string key = folded(path);
  const bool fresh = held_.count(key) == 0;
  held_.insert(std::move(key));
  return fresh;
}

void name_reservations::release(const std::string& path) {
  auto found = held_.find(folded(path));
  if (found != held_.end()) held_.erase(found);
}

bool name_reservations::held(const std::string& path) const { return held_.count(folded(path)) != 0; }

}  // namespace vorlix::services::downloads
