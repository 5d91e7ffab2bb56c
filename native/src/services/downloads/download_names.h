// Where an automatic download lands: the Downloads folder, a safe file name taken from
// what the runtime proposes, and the first variant of it that is free. A name is free
// only when no file or folder has it and no download in flight holds it: an existing
// file is never overwritten.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace vorlix::services::downloads {

// A page controls the name, so it is reduced to one plain file name: characters Windows
// refuses in names (and any path separator) become "_", trailing dots and spaces go, a
// reserved device name (CON, NUL, COM1, ...) gets a leading "_", and nothing left gives
// "download".
std::string safe_file_name(std::string_view name);

// The last component of the proposed path (after the last "\" or "/"), made safe.
std::string suggested_name(std::string_view proposed_path);

// Stem and extension at the last dot; the extension keeps its dot.
std::pair<std::string, std::string> split_extension(std::string_view name);

// stem + " (n)" + extension.
std::string numbered_name(std::string_view name, int n);

// The folder: the known Downloads folder, else the user profile + "\Downloads", else
// empty (the caller keeps the runtime's proposal). Either may be empty when unknown.
std::string downloads_folder(std::string_view known_folder, std::string_view user_profile);

inline constexpr int highest_number = 999;

// folder\name, else folder\stem (n)ext for n = 2..999: the first one `taken` says is free.
// Nothing when every one of them is taken.
std::optional<std::string> free_target(std::string_view folder, std::string_view name,
                                       const std::function<bool(const std::string&)>& taken);

// The target of a name the user chose in the save dialog: the name itself (the dialog
// has asked before replacing a file), unless a download in flight holds it; then the
// first numbered variant in its folder that `taken` says is free, as for automatic
// names. Empty stays empty (the dialog was cancelled); nothing when no variant is free.
std::optional<std::string> asked_target(std::string_view chosen, const std::function<bool(const std::string&)>& held,
                                        const std::function<bool(const std::string&)>& taken);

// Targets of downloads in flight. A download's file appears only as it finishes, so two
// downloads started together would otherwise choose the same free name. Paths compare
// with ASCII letters folded, as the file system compares them.
class name_reservations {
 public:
  // Counted: a path reserved twice stays held until released twice. False when the path
  // was held already.
  bool reserve(const std::string& path);
  void release(const std::string& path);
  bool held(const std::string& path) const;

 private:
  std::multiset<std::string> held_;
};

}  // namespace vorlix::services::downloads
